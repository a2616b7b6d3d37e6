// What the six HTI parsers share: the opening backslash and letter, the field
// being read, the one nested race, the closing "\n", and the rule that a parser
// that has answered FAILED or COMPLETE keeps that answer.
#pragma once

#include "gui/docs/Document.h"
#include "gui/docs/ISubParser.h"

class SubParser : public ISubParser {
public:
    SubParser(Document* document, int depth) : document(document), depth(depth) {}

    int acceptChar(char c) final;
    std::unique_ptr<IDocElement> getDocElement() final { return std::move(element); }
    std::unique_ptr<ISubParser> createNewEntity() const final { return createAtDepth(depth); }
    // A parser of the same kind in its start state for a race at that nesting depth.
    virtual std::unique_ptr<SubParser> createAtDepth(int raceDepth) const = 0;

protected:
    // The letter after the opening backslash: true when it opens this construct.
    virtual bool introduce(char letter) = 0;
    // The states from 2 on: READING, FAILED or COMPLETE.
    virtual int readBody(char c) = 0;
    // The element, from the fields read, once the final "n" has come.
    virtual std::unique_ptr<IDocElement> build() = 0;

    // Appends c to the field; a backslash instead ends it: the field, without
    // quotation marks at its ends, goes to completed, and the field starts anew.
    bool readField(char c, std::string& completed);
    // The closing backslash (in state first) and "n" (in state first + 1).
    int readTerminator(char c, int first);
    // A fresh nested race one level down; characters go to it through feedNestedRace,
    // which gives the winner's element once, then the race is gone.
    void startNestedRace();
    std::unique_ptr<IDocElement> feedNestedRace(char c);
    // The one inner construct: the nested race's winner, after which the state moves on.
    int readInner(char c, std::unique_ptr<IDocElement>& inner);

    Document* document;
    int depth;
    int state = 0;

private:
    std::string field;
    Document::SubParserList nested;
    std::unique_ptr<IDocElement> element;
    int result = READING;
};

// A kind of parser: cloning makes another of the same kind.
template <class Kind>
class SubParserOf : public SubParser {
public:
    using SubParser::SubParser;
    std::unique_ptr<SubParser> createAtDepth(int raceDepth) const override {
        return std::make_unique<Kind>(document, raceDepth);
    }
};

// \T text \n
class TextParser : public SubParserOf<TextParser> {
public:
    using SubParserOf::SubParserOf;

protected:
    bool introduce(char letter) override { return letter == 'T'; }
    int readBody(char c) override;
    std::unique_ptr<IDocElement> build() override;

private:
    std::string text;
};

// \H construct \n
class HeadParser : public SubParserOf<HeadParser> {
public:
    using SubParserOf::SubParserOf;

protected:
    bool introduce(char letter) override;
    int readBody(char c) override;
    std::unique_ptr<IDocElement> build() override;

private:
    std::unique_ptr<IDocElement> inner;
};

// \S size\red\green\blue\centred\ construct \n
class StyleParser : public SubParserOf<StyleParser> {
public:
    using SubParserOf::SubParserOf;

protected:
    bool introduce(char letter) override { return letter == 'S'; }
    int readBody(char c) override;
    std::unique_ptr<IDocElement> build() override;

private:
    std::string numbers[5];
    std::unique_ptr<IDocElement> inner;
};

// \F file\hspace\vspace\n
class FigureParser : public SubParserOf<FigureParser> {
public:
    using SubParserOf::SubParserOf;

protected:
    bool introduce(char letter) override { return letter == 'F'; }
    int readBody(char c) override;
    std::unique_ptr<IDocElement> build() override;

private:
    std::string fields[3];
};

// \L target\ construct \n
class LinkParser : public SubParserOf<LinkParser> {
public:
    using SubParserOf::SubParserOf;

protected:
    bool introduce(char letter) override { return letter == 'L'; }
    int readBody(char c) override;
    std::unique_ptr<IDocElement> build() override;

private:
    std::string target;
    std::unique_ptr<IDocElement> inner;
};

// \R or \C, then constructs separated by a backslash, then \n
class DivideParser : public SubParserOf<DivideParser> {
public:
    using SubParserOf::SubParserOf;

protected:
    bool introduce(char letter) override;
    int readBody(char c) override;
    std::unique_ptr<IDocElement> build() override;

private:
    // Feeds the member race; a yielded member waits for a separator or the end.
    int readMember(char c);

    std::vector<std::unique_ptr<IDocElement>> members;
    bool rows = false;
};
