#include "online/rpc/JSONWriter.h"

#include "online/rpc/IRPCValue.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The standard stream's default notation (6 significant digits, general
// form), which is what %g gives in the C locale the program runs in.
void appendDouble(std::string& out, double value) {
    char buffer[32];
    const bool special = std::isnan(value) || std::fabs(value) > std::numeric_limits<double>::max();
    int length;
    if (std::isnan(value))
        length = std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
    else
        length = std::snprintf(buffer, sizeof buffer, "%g", value);
    // A JSON number cannot say NaN or infinity: those go out as strings.
    if (special) out += '"';
    out.append(buffer, static_cast<size_t>(length));
    if (special) out += '"';
}

}  // namespace

void appendQuotedJSONString(std::string& out, const std::string& text, bool escapeControls) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == '"') {
            out += "\\\"";
        } else if (b == '\\') {
            out += "\\\\";
        } else if (b <= 0x1F && escapeControls) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendJSONArray(std::string& out, const std::vector<IRPCValue*>& elements, bool escapeControls) {
    out += '[';
    bool first = true;
    for (const IRPCValue* element : elements) {
        if (!first) out += ',';
        first = false;
        if (element)
            appendRPCValueAsJSON(out, *element, escapeControls);
        else
            out += "null";
    }
    out += ']';
}

void appendRPCValueAsJSON(std::string& out, const IRPCValue& value, bool escapeControls) {
    switch (value.getType()) {
    case IRPCValue::BOOL_TYPE:
        out += static_cast<const BoolValue&>(value).value ? "true" : "false";
        break;
    case IRPCValue::DOUBLE_TYPE:
        appendDouble(out, static_cast<const DoubleValue&>(value).value);
        break;
    case IRPCValue::LONG_TYPE:
        out += std::to_string(static_cast<const LongValue&>(value).value);
        break;
    case IRPCValue::STRING_TYPE:
        appendQuotedJSONString(out, static_cast<const StringValue&>(value).value, escapeControls);
        break;
    case IRPCValue::ARRAY_TYPE:
        appendJSONArray(out, static_cast<const ArrayValue&>(value).elements, escapeControls);
        break;
    case IRPCValue::OBJECT_TYPE: {
        out += '{';
        bool first = true;
        for (const auto& member : static_cast<const ObjectValue&>(value).members) {
            if (!first) out += ',';
            first = false;
            // Names are escaped like strings, so that a name read from a
            // reply still makes valid JSON when the reply is written out.
            appendQuotedJSONString(out, member.first, escapeControls);
            out += ':';
            if (member.second)
                appendRPCValueAsJSON(out, *member.second, escapeControls);
            else
                out += "null";
        }
        out += '}';
        break;
    }
    default:
        out += "null";
        break;
    }
}

std::string convertRPCValueToJSONString(const IRPCValue& value, bool escapeControls) {
    std::string out;
    appendRPCValueAsJSON(out, value, escapeControls);
    return out;
}

std::string escapeAndQuoteJSONString(const std::string& text, bool escapeControls) {
    std::string out;
    appendQuotedJSONString(out, text, escapeControls);
    return out;
}
