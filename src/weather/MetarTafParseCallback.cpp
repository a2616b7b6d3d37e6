#include "weather/MetarTafParseCallback.h"

#include "weather/decoding/Metar.h"
#include "weather/decoding/Taf.h"

void MetarTafParseCallback::OnCloseTag(XMLParser* parser) {
    XMLTag* tag = parser->getCurrentDOM();
    if (tag && !tag->parent && tag->name == "response") responseEnd = true;
    if (!tag || tag->name != "raw_text") return;
    const std::string text = tag->text.str();
    TokenLines lines(1);
    std::string token;
    const auto endToken = [&] {
        if (token.empty()) return;
        if (indicatesNewLine(token)) lines.emplace_back();
        lines.back().push_back(token);
        token.clear();
    };
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            endToken();
        else
            token += c;
    }
    endToken();
    if (lines.back().empty()) lines.pop_back();
    if (isMetar)
        results->push_back(new Metar(lines));
    else
        results->push_back(new Taf(lines));
}

bool MetarTafParseCallback::parseReply(const std::string& reply, bool isMetar, std::list<AMetarTafBase*>& results) {
    MetarTafParseCallback callback(isMetar, &results);
    XMLParser parser(&callback);
    for (const char c : reply) parser.parse(c);
    return callback.sawResponseEnd();
}
