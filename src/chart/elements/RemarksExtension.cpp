#include "chart/elements/RemarksExtension.h"

namespace {

constexpr char kExtensionStart = '\x02';

void appendEscaped(std::string& out, const std::string& text, char special) {
    for (char c : text) {
        if (c == '\\' || c == special) out += '\\';
        out += c;
    }
}

}  // namespace

std::ptrdiff_t findEndOfRealRemarks(const std::string& remarks) {
    const std::string::size_type last = remarks.rfind(kExtensionStart);
    return static_cast<std::ptrdiff_t>(last == std::string::npos ? remarks.size() : last);
}

void parseRemarksExtension(const std::string& remarks, std::string* plainRemarks, RemarksExtensionMap* extension) {
    const std::string::size_type end = static_cast<std::string::size_type>(findEndOfRealRemarks(remarks));
    if (plainRemarks != nullptr) plainRemarks->assign(remarks, 0, end);
    if (extension == nullptr || end == remarks.size()) return;

    enum State { KEY, VALUE, ESCAPED_KEY, ESCAPED_VALUE } state = KEY;
    std::string token;
    std::string key;
    for (std::string::size_type i = end + 1; i < remarks.size(); ++i) {
        const char c = remarks[i];
        switch (state) {
        case KEY:
            if (c == '\\') {
                state = ESCAPED_KEY;
            } else if (c == '=') {
                key.swap(token);
                token.clear();
                state = VALUE;
            } else {
                token += c;
            }
            break;
        case VALUE:
            if (c == '\\') {
                state = ESCAPED_VALUE;
            } else if (c == ';') {
                extension->emplace(key, token);
                token.clear();
                state = KEY;
            } else {
                token += c;
            }
            break;
        case ESCAPED_KEY:
            token += c;
            state = KEY;
            break;
        case ESCAPED_VALUE:
            token += c;
            state = VALUE;
            break;
        }
    }
    if (state == VALUE) extension->emplace(key, token);
}

std::string addExtensionsToRemark(const std::string& remarks, const RemarksExtensionMap& extension) {
    if (extension.empty()) return remarks;
    std::string out = remarks.substr(0, remarks.find(kExtensionStart));
    out += kExtensionStart;
    bool first = true;
    for (const auto& entry : extension) {
        if (!first) out += ';';
        first = false;
        appendEscaped(out, entry.first, '=');
        out += '=';
        appendEscaped(out, entry.second, ';');
    }
    return out;
}

std::string mergeRemarksWithExtensions(const std::string& first, const std::string& separator,
                                       const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    std::string plainFirst;
    std::string plainSecond;
    RemarksExtensionMap merged;
    RemarksExtensionMap fromSecond;
    parseRemarksExtension(first, &plainFirst, &merged);
    parseRemarksExtension(second, &plainSecond, &fromSecond);
    for (auto& entry : fromSecond) merged[entry.first] = std::move(entry.second);
    return addExtensionsToRemark(plainFirst + separator + plainSecond, merged);
}
