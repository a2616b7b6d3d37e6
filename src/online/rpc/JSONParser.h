// Reads JSON text one character at a time (with the character after it as
// lookahead) into a value tree. Each step answers 0 (a complete value is
// ready, and stays ready while only whitespace follows), 1 (more input is
// needed) or 2 (the text is wrong; sticky until reset). After 0 the caller
// takes the value with stealResult and calls reset before the next one.
//
// Containers are kept on an explicit stack, so a hostile text cannot recurse
// the reader into the ground; nesting, the length of one value and the
// members of one container are bounded, and going past a bound is an error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class IRPCValue;

class IJSONParser {
public:
    enum Status { COMPLETE = 0, INCOMPLETE = 1, FAILED = 2 };

    virtual void reset() = 0;
    virtual int parse(char c, char next) = 0;
    virtual IRPCValue* stealResult() = 0;
    virtual IRPCValue* getResult() = 0;
    virtual ~IJSONParser();
};

class JSONParser : public IJSONParser {
public:
    static constexpr size_t kMaxDepth = 512;
    static constexpr size_t kMaxValueBytes = 64u << 20;
    static constexpr size_t kMaxMembers = 1u << 20;

    JSONParser();
    ~JSONParser() override;
    JSONParser(const JSONParser&) = delete;
    JSONParser& operator=(const JSONParser&) = delete;

    void reset() override;
    int parse(char c, char next) override;
    // Every character with the one after it; the last one's lookahead is NUL.
    // The status of the last character; 1 for an empty text.
    int parse(const std::string& text);
    IRPCValue* stealResult() override;
    // The value, still owned by the reader (during reading: the outermost
    // container read so far).
    IRPCValue* getResult() override;

private:
    enum class Mode { Idle, Reading, Complete, Failed };
    enum class Scalar { None, String, Name, Number, Token };
    enum class Expect { FirstElementOrClose, Element, CommaOrClose, FirstNameOrClose, Name, Colon, Value,
                        MemberCommaOrClose };
    struct Frame {
        IRPCValue* container;  // an ArrayValue or an ObjectValue, owned until it is closed
        Expect expect;
        std::string name;  // the member whose value is being read
    };

    int fail();
    int startValue(char c, char next);
    int deliver(IRPCValue* value);
    int closeContainer();
    int stepContainer(char c, char next);
    int stepString(char c);
    int stepNumber(char c, char next);
    int stepToken(char c);
    void appendCodePoint(unsigned int codePoint);
    void flushPendingSurrogate();
    IRPCValue* finishNumber();

    Mode mode = Mode::Idle;
    IRPCValue* result = nullptr;
    std::vector<Frame> stack;
    size_t consumed = 0;

    Scalar scalar = Scalar::None;
    std::string text;
    // Strings: 0 plain, 1 after a backslash, 2 to 5 the digits of a \u escape.
    int stringState = 0;
    unsigned int escapeValue = 0;
    unsigned int pendingHighSurrogate = 0;
    // Numbers: 2 integer part, 3 fraction, 4 after the exponent mark, 5 exponent digits.
    int numberState = 0;
    bool floating = false;
    const char* token = nullptr;
    size_t tokenMatched = 0;
};
