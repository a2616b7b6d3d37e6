#include "util/XMLParser.h"

#include <climits>
#include <cstdio>

namespace {

// Parser states.
enum {
    TEXT = 0,
    AFTER_LT = 1,
    TAG_NAME = 2,
    IN_START_TAG = 3,
    ATTR_NAME = 4,
    BEFORE_VALUE = 5,
    ATTR_VALUE = 6,
    AFTER_SLASH = 7,
    AFTER_LT_SLASH = 8,
    END_TAG_NAME = 9,
    SKIPPED = 10,
    POSSIBLE_END = 11,
    AFTER_LT_BANG = 12,
    AFTER_LT_BANG_DASH = 13,
    SECTION_KEYWORD = 14,
    SECTION_CONTENT = 15,
    AFTER_BRACKET = 16
};

bool isBlank(char c) { return c == '\t' || c == '\n' || c == ' '; }

}  // namespace

XMLTag::XMLTag(XMLTag* parent) : parent(parent) {}

std::string XMLTag::getInheritance() const {
    std::string chain = name;
    for (const XMLTag* t = parent; t; t = t->parent) {
        chain += "->";
        chain += t->name;
    }
    return chain;
}

void XMLTag::printInheritance() const {
    for (const XMLTag* t = this; t; t = t->parent) {
        if (t->parent)
            std::printf("%s->", t->name.c_str());
        else
            std::printf("%s\n", t->name.c_str());
    }
}

void IParsingCallback::OnFinishFile(XMLParser*) {}
void IParsingCallback::OnFinishAll(XMLParser*) {}

bool IIntermediateCharacterFilter::useIntermediateChar(char c) { return c != '\n' && c != '\r'; }

XMLParser::XMLParser(IParsingCallback* callback)
    : callback(callback), filter(new IIntermediateCharacterFilter()) {}

XMLParser::~XMLParser() {
    delete filter;
    // Free every element still open, not only the innermost one.
    while (currentDOM) {
        XMLTag* parent = currentDOM->parent;
        delete currentDOM;
        currentDOM = parent;
    }
}

void XMLParser::setIntermediateCharacterFilter(IIntermediateCharacterFilter* f) {
    if (!f || f == filter) return;
    delete filter;
    filter = f;
}

void XMLParser::OnFinishFile() {
    if (callback) callback->OnFinishFile(this);
}

void XMLParser::OnFinishAll() {
    if (callback) callback->OnFinishAll(this);
}

void XMLParser::domBack() {
    if (!currentDOM) {
        std::printf("domBack without dom\n");
        return;
    }
    XMLTag* parent = currentDOM->parent;
    delete currentDOM;
    currentDOM = parent;
}

void XMLParser::openTag() {
    if (callback) callback->OnOpenTag(this);
}

void XMLParser::closeTag() {
    if (callback) callback->OnCloseTag(this);
}

// A callback may call domBack itself, so every access to the current element
// checks that there still is one.
void XMLParser::setName() {
    if (currentDOM) currentDOM->name = token.str();
}

void XMLParser::resetToken(char first) {
    token.str(std::string());
    token.put(first);
}

void XMLParser::parse(char c) {
    if (c == '\n' && lineCount < INT_MAX - 1) ++lineCount;

    switch (state) {
    case TEXT:
        if (c == '<') {
            currentDOM = new XMLTag(currentDOM);
            state = AFTER_LT;
        } else if (currentDOM && filter->useIntermediateChar(c)) {
            currentDOM->text.put(c);
        }
        break;

    case AFTER_LT:
        if (c == '/')
            state = AFTER_LT_SLASH;
        else if (c == '?')
            state = SKIPPED;
        else if (c == '!')
            state = AFTER_LT_BANG;
        else if (!isBlank(c)) {
            resetToken(c);
            state = TAG_NAME;
        }
        break;

    case TAG_NAME:
        if (isBlank(c)) {
            setName();
            state = IN_START_TAG;
        } else if (c == '/') {
            setName();
            state = AFTER_SLASH;
        } else if (c == '>') {
            setName();
            openTag();
            state = TEXT;
        } else {
            token.put(c);
        }
        break;

    case IN_START_TAG:
        if (c == '/')
            state = AFTER_SLASH;
        else if (c == '>') {
            openTag();
            state = TEXT;
        } else if (!isBlank(c)) {
            resetToken(c);
            state = ATTR_NAME;
        }
        break;

    case ATTR_NAME:
        if (c == '=') {
            attributeName = token.str();
            state = BEFORE_VALUE;
        } else if (!isBlank(c)) {
            token.put(c);
        }
        break;

    case BEFORE_VALUE:
        if (c == '"') {
            token.str(std::string());
            state = ATTR_VALUE;
        }
        break;

    case ATTR_VALUE:
        if (c == '"') {
            if (currentDOM) currentDOM->attributes[attributeName] = token.str();
            state = IN_START_TAG;
        } else {
            token.put(c);
        }
        break;

    case AFTER_SLASH:
        if (c == '>') {
            openTag();
            closeTag();
            domBack();
            state = TEXT;
        } else if (!isBlank(c)) {
            resetToken(c);
            state = ATTR_NAME;
        }
        break;

    case AFTER_LT_SLASH:
        if (!isBlank(c)) {
            resetToken(c);
            state = END_TAG_NAME;
        }
        break;

    case END_TAG_NAME:
        if (c == '>') {
            domBack();  // the placeholder
            if (currentDOM) {
                std::string closing = token.str();
                if (closing != currentDOM->name) {
                    std::printf("WARNING: Closing tag </%s> closes <%s> line: %i\n  See inheritance: ",
                                closing.c_str(), currentDOM->name.c_str(), lineCount + 1);
                    currentDOM->printInheritance();
                }
            }
            closeTag();
            domBack();
            state = TEXT;
        } else if (!isBlank(c)) {
            token.put(c);
        }
        break;

    case SKIPPED:
        if (c == '?' || c == '-') state = POSSIBLE_END;
        break;

    case POSSIBLE_END:
        if (c == '>') {
            domBack();  // the placeholder
            state = TEXT;
        } else if (c != '?' && c != '-') {
            state = SKIPPED;
        }
        break;

    case AFTER_LT_BANG:
        if (c == '-') {
            state = AFTER_LT_BANG_DASH;
        } else if (c == '[') {
            resetToken('[');
            state = SECTION_KEYWORD;
        } else {
            // A declaration such as a document type reads as a start tag "!KEYWORD".
            resetToken('!');
            token.put(c);
            state = TAG_NAME;
        }
        break;

    case AFTER_LT_BANG_DASH:
        if (c == '-') {
            state = SKIPPED;  // a comment
        } else {
            token.str(std::string());
            token << "!-" << c;
            state = TAG_NAME;
        }
        break;

    case SECTION_KEYWORD:
        token.put(c);
        if (c == '[')
            state = SECTION_CONTENT;
        else if (c < 'A' || c > 'Z')
            state = TAG_NAME;
        break;

    case SECTION_CONTENT:
        // The content goes to the placeholder and is discarded with it.
        if (c == ']')
            state = AFTER_BRACKET;
        else if (currentDOM)
            currentDOM->text.put(c);
        break;

    case AFTER_BRACKET:
        state = POSSIBLE_END;
        break;

    default:
        state = TEXT;
        break;
    }
}

void XMLParser::parseFile(XMLParser* parser, const std::string& path) {
    if (!parser) return;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) parser->parse(static_cast<char>(c));
        parser->OnFinishFile();
        std::fclose(f);
    } else {
        parser->OnFinishFile();
    }
}
