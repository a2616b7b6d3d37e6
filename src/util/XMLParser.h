// Small incremental parser for the XML subset the application reads: element
// tags with double-quoted attributes and text. Fed one character at a time, it
// keeps only the chain of open elements and reports every complete start tag
// and end tag to a callback, so no document tree is ever built.
#pragma once

#include <map>
#include <sstream>
#include <string>

// One open element. Callbacks read the fields directly.
class XMLTag {
public:
    explicit XMLTag(XMLTag* parent);

    XMLTag* parent;  // enclosing open element, null for an outermost one
    std::string name;
    std::map<std::string, std::string> attributes;
    std::stringstream text;  // own character data, without that of child elements

    // "b->a" for an element b inside a.
    std::string getInheritance() const;
    // Writes the same chain plus a line end to standard output.
    void printInheritance() const;
};

class XMLParser;

class IParsingCallback {
public:
    // The element is complete up to its attributes; its text is still empty.
    virtual void OnOpenTag(XMLParser* parser) = 0;
    // The element holds its complete own text. getCurrentDOM() may be null for
    // an end tag that closes nothing.
    virtual void OnCloseTag(XMLParser* parser) = 0;
    virtual void OnFinishFile(XMLParser* parser);
    virtual void OnFinishAll(XMLParser* parser);
    virtual ~IParsingCallback() = default;
};

// Decides which characters between tags reach the current element's text.
// The default drops line feeds and carriage returns.
class IIntermediateCharacterFilter {
public:
    virtual bool useIntermediateChar(char c);
    virtual ~IIntermediateCharacterFilter() = default;
};

class XMLParser {
public:
    // The callback is not owned; it may be null (nothing is reported then).
    explicit XMLParser(IParsingCallback* callback);
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    void parse(char c);

    XMLTag* getCurrentDOM() const { return currentDOM; }
    // Number of line feeds seen so far (0 on the first line).
    int getCurrentLine() const { return lineCount; }
    // The name last read: in OnCloseTag, the end tag's own name (also when it
    // closes nothing).
    std::string getToken() const { return token.str(); }

    // Takes ownership; null is ignored.
    void setIntermediateCharacterFilter(IIntermediateCharacterFilter* filter);

    void OnFinishFile();
    void OnFinishAll();

    // Closes the innermost open element and deletes it.
    void domBack();

    // Feeds every byte of the file to the parser, then calls OnFinishFile.
    // A file that cannot be opened gives no bytes.
    static void parseFile(XMLParser* parser, const std::string& path);

private:
    void openTag();
    void closeTag();
    void setName();
    void resetToken(char first);

    XMLTag* currentDOM = nullptr;
    int state = 0;
    std::stringstream token;
    std::string attributeName;
    IParsingCallback* callback;
    int lineCount = 0;
    IIntermediateCharacterFilter* filter;
};
