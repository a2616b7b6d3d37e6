#include "online/rpc/JSONParser.h"

#include "online/rpc/IRPCValue.h"
#include "util/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool isWhitespace(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool continuesNumber(char c) {
    return isDigit(c) || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '.';
}

int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

IJSONParser::~IJSONParser() = default;

JSONParser::JSONParser() = default;

JSONParser::~JSONParser() { reset(); }

void JSONParser::reset() {
    delete result;
    result = nullptr;
    for (Frame& frame : stack) delete frame.container;
    stack.clear();
    mode = Mode::Idle;
    consumed = 0;
    scalar = Scalar::None;
    text.clear();
    pendingHighSurrogate = 0;
}

int JSONParser::fail() {
    reset();
    mode = Mode::Failed;
    return FAILED;
}

IRPCValue* JSONParser::stealResult() {
    IRPCValue* value = result;
    result = nullptr;
    return value;
}

IRPCValue* JSONParser::getResult() {
    if (result) return result;
    return stack.empty() ? nullptr : stack.front().container;
}

int JSONParser::parse(const std::string& input) {
    int status = INCOMPLETE;
    const size_t size = input.size();
    for (size_t i = 0; i < size; ++i) status = parse(input[i], input.c_str()[i + 1]);
    return status;
}

int JSONParser::parse(char c, char next) {
    switch (mode) {
    case Mode::Failed:
        return FAILED;
    case Mode::Complete:
        return isWhitespace(c) ? COMPLETE : fail();
    case Mode::Idle: {
        if (isWhitespace(c)) return INCOMPLETE;
        mode = Mode::Reading;
        consumed = 1;
        const int status = startValue(c, next);
        if (status >= 0) return status;
        // A character that cannot start a value leaves the reader idle, so
        // that a later character can still start one.
        mode = Mode::Idle;
        return FAILED;
    }
    case Mode::Reading:
        break;
    }
    if (++consumed > kMaxValueBytes) return fail();
    switch (scalar) {
    case Scalar::String:
    case Scalar::Name:
        return stepString(c);
    case Scalar::Number:
        return stepNumber(c, next);
    case Scalar::Token:
        return stepToken(c);
    case Scalar::None:
        break;
    }
    return stepContainer(c, next);
}

int JSONParser::startValue(char c, char next) {
    if (c == '"') {
        scalar = Scalar::String;
        text.clear();
        stringState = 0;
        return INCOMPLETE;
    }
    if (c == '-' || c == '.' || isDigit(c)) {
        scalar = Scalar::Number;
        text.assign(1, c);
        floating = c == '.';
        numberState = floating ? 3 : 2;
        if (continuesNumber(next)) return INCOMPLETE;
        scalar = Scalar::None;
        return deliver(finishNumber());
    }
    if (c == 't' || c == 'f' || c == 'n') {
        scalar = Scalar::Token;
        token = c == 't' ? "true" : c == 'f' ? "false" : "null";
        tokenMatched = 1;
        return INCOMPLETE;
    }
    if (c == '[' || c == '{') {
        if (stack.size() >= kMaxDepth) return fail();
        if (c == '[')
            stack.push_back(Frame{new ArrayValue(), Expect::FirstElementOrClose, std::string()});
        else
            stack.push_back(Frame{new ObjectValue(), Expect::FirstNameOrClose, std::string()});
        return INCOMPLETE;
    }
    return -1;
}

int JSONParser::deliver(IRPCValue* value) {
    if (stack.empty()) {
        result = value;
        mode = Mode::Complete;
        return COMPLETE;
    }
    Frame& frame = stack.back();
    if (frame.container->getType() == IRPCValue::ARRAY_TYPE) {
        auto& elements = static_cast<ArrayValue*>(frame.container)->elements;
        if (elements.size() >= kMaxMembers) {
            delete value;
            return fail();
        }
        elements.push_back(value);
        frame.expect = Expect::CommaOrClose;
        return INCOMPLETE;
    }
    auto& members = static_cast<ObjectValue*>(frame.container)->members;
    if (members.size() >= kMaxMembers || !members.emplace(frame.name, value).second) {
        // A repeated name fails the whole object.
        delete value;
        return fail();
    }
    frame.expect = Expect::MemberCommaOrClose;
    return INCOMPLETE;
}

int JSONParser::closeContainer() {
    IRPCValue* container = stack.back().container;
    stack.pop_back();
    return deliver(container);
}

int JSONParser::stepContainer(char c, char next) {
    Frame& frame = stack.back();
    if (isWhitespace(c)) return INCOMPLETE;
    switch (frame.expect) {
    case Expect::FirstElementOrClose:
        if (c == ']') return closeContainer();
        break;
    case Expect::Element:
    case Expect::Value:
        break;
    case Expect::CommaOrClose:
        if (c == ']') return closeContainer();
        if (c != ',') return fail();
        frame.expect = Expect::Element;
        return INCOMPLETE;
    case Expect::FirstNameOrClose:
        if (c == '}') return closeContainer();
        [[fallthrough]];
    case Expect::Name:
        if (c != '"') return fail();
        scalar = Scalar::Name;
        text.clear();
        stringState = 0;
        return INCOMPLETE;
    case Expect::Colon:
        if (c != ':') return fail();
        frame.expect = Expect::Value;
        return INCOMPLETE;
    case Expect::MemberCommaOrClose:
        if (c == '}') return closeContainer();
        if (c != ',') return fail();
        frame.expect = Expect::Name;
        return INCOMPLETE;
    }
    const int status = startValue(c, next);
    return status >= 0 ? status : fail();
}

int JSONParser::stepString(char c) {
    if (stringState == 0) {
        if (c == '\\') {
            stringState = 1;
            return INCOMPLETE;
        }
        flushPendingSurrogate();
        if (c != '"') {
            // A NUL byte adds nothing, as an escaped U+0000 does: otherwise the text written back (with the
            // byte escaped) would read as another text, and two member names could become one.
            if (c != '\0') text += c;
            return INCOMPLETE;
        }
        if (scalar == Scalar::Name) {
            scalar = Scalar::None;
            stack.back().name = text;
            stack.back().expect = Expect::Colon;
            return INCOMPLETE;
        }
        scalar = Scalar::None;
        return deliver(new StringValue(text));
    }
    if (stringState == 1) {
        if (c == 'u') {
            stringState = 2;
            escapeValue = 0;
            return INCOMPLETE;
        }
        flushPendingSurrogate();
        switch (c) {
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        default: if (c != '\0') text += c; break;  // \" \\ \/ and any other escaped character stand for themselves (NUL: none)
        }
        stringState = 0;
        return INCOMPLETE;
    }
    // A \u escape: four hexadecimal digits, nothing else.
    const int digit = hexDigit(c);
    if (digit < 0) return fail();
    escapeValue = escapeValue * 16 + static_cast<unsigned int>(digit);
    if (++stringState == 6) {
        stringState = 0;
        appendCodePoint(escapeValue);
    }
    return INCOMPLETE;
}

void JSONParser::flushPendingSurrogate() {
    if (pendingHighSurrogate == 0) return;
    pendingHighSurrogate = 0;
    text += '?';
}

// A pair of surrogate escapes becomes the one code point they stand for; a
// lone half, U+FFFE and U+FFFF become a question mark; U+0000 adds nothing.
void JSONParser::appendCodePoint(unsigned int codePoint) {
    if (pendingHighSurrogate != 0 && codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
        codePoint = 0x10000 + ((pendingHighSurrogate - 0xD800) << 10) + (codePoint - 0xDC00);
        pendingHighSurrogate = 0;
    } else {
        flushPendingSurrogate();
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            pendingHighSurrogate = codePoint;
            return;
        }
    }
    if (codePoint == 0) return;
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
        text += '?';
    else
        appendCodePointAsUtf8(text, codePoint);
}

int JSONParser::stepNumber(char c, char next) {
    bool taken = false;
    switch (numberState) {
    case 2:
        if (c == '.') {
            floating = true;
            numberState = 3;
            taken = true;
        } else if (c == 'e' || c == 'E') {
            floating = true;
            numberState = 4;
            taken = true;
        } else {
            taken = isDigit(c);
        }
        break;
    case 3:
        if (c == 'e' || c == 'E') {
            numberState = 4;
            taken = true;
        } else {
            taken = isDigit(c);
        }
        break;
    case 4:
        taken = c == '+' || c == '-' || isDigit(c);
        if (taken) numberState = 5;
        break;
    default:
        taken = isDigit(c);
        break;
    }
    if (!taken) return fail();
    text += c;
    if (continuesNumber(next)) return INCOMPLETE;
    scalar = Scalar::None;
    return deliver(finishNumber());
}

// The text decides the kind: with a fraction or an exponent it is a double,
// else a 64-bit integer. A text that cannot be read as a whole gives 0; an
// integer beyond the 64-bit range gives the nearest limit.
IRPCValue* JSONParser::finishNumber() {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (!floating) {
        long value = 0;
        const auto read = std::from_chars(begin, end, value);
        if (read.ec == std::errc::result_out_of_range)
            value = text[0] == '-' ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
        else if (read.ec != std::errc() || read.ptr != end)
            value = 0;
        return new LongValue(value);
    }
    double value = 0;
    const auto read = std::from_chars(begin, end, value);
    if (read.ec == std::errc::result_out_of_range && read.ptr == end) {
        const double huge = std::strtod(text.c_str(), nullptr);
        value = std::isinf(huge) ? std::copysign(std::numeric_limits<double>::max(), huge) : huge;
    } else if (read.ec != std::errc() || read.ptr != end) {
        value = 0;
    }
    return new DoubleValue(value);
}

int JSONParser::stepToken(char c) {
    if (c != token[tokenMatched]) return fail();
    if (token[++tokenMatched] != '\0') return INCOMPLETE;
    scalar = Scalar::None;
    IRPCValue* value;
    if (token[0] == 'n')
        value = new NULLValue();
    else
        value = new BoolValue(token[0] == 't');
    return deliver(value);
}
