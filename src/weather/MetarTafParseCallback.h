// Turns the "raw_text" elements of one weather service reply into reports:
// each element's text is one METAR (or TAF) cut into token lines.
#pragma once

#include "util/XMLParser.h"

#include <list>
#include <string>

class AMetarTafBase;

class MetarTafParseCallback : public IParsingCallback {
public:
    // results: not owned; the new reports are appended and owned by its owner.
    MetarTafParseCallback(bool isMetar, std::list<AMetarTafBase*>* results) : isMetar(isMetar), results(results) {}

    void OnOpenTag(XMLParser*) override {}
    void OnCloseTag(XMLParser* parser) override;

    // Feeds the whole reply to a parser with this callback. False when the
    // reply is no complete answer of the service (its outermost "response"
    // element never closed): a cut or broken document, an error page. The
    // reports read before stay in results.
    static bool parseReply(const std::string& reply, bool isMetar, std::list<AMetarTafBase*>& results);

    bool sawResponseEnd() const { return responseEnd; }

private:
    bool isMetar;
    std::list<AMetarTafBase*>* results;
    bool responseEnd = false;
};
