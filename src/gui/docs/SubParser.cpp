#include "gui/docs/SubParser.h"

#include "gui/docs/DivideElement.h"
#include "gui/docs/DocMath.h"
#include "gui/docs/FigureElement.h"
#include "gui/docs/HeadElement.h"
#include "gui/docs/LinkElement.h"
#include "gui/docs/StyleElement.h"
#include "gui/docs/TextElement.h"

std::string StripQuotationMarks(const std::string& text) {
    if (text.size() < 2) return text;
    const size_t from = text.front() == '"' ? 1 : 0;
    const size_t to = text.back() == '"' ? text.size() - 1 : text.size();
    return text.substr(from, to - from);
}

int SubParser::acceptChar(char c) {
    if (result != READING) return result;
    if (state == 0) {
        if (c == '\\') state = 1;
        else result = FAILED;
    } else if (state == 1) {
        if (introduce(c)) state = 2;
        else result = FAILED;
    } else {
        result = readBody(c);
        if (result == COMPLETE) element = build();
        if (result != READING) nested.clear();
    }
    return result;
}

bool SubParser::readField(char c, std::string& completed) {
    if (c != '\\') {
        field.push_back(c);
        return false;
    }
    completed = StripQuotationMarks(field);
    field.clear();
    return true;
}

int SubParser::readTerminator(char c, int first) {
    if (state == first && c == '\\') {
        state = first + 1;
        return READING;
    }
    return state == first + 1 && c == 'n' ? COMPLETE : FAILED;
}

void SubParser::startNestedRace() { nested = document->createSubParserList(depth + 1); }

std::unique_ptr<IDocElement> SubParser::feedNestedRace(char c) {
    std::unique_ptr<IDocElement> won = document->runSubParser(nested, c);
    if (won) document->deleteSubParserList(nested);
    return won;
}

int SubParser::readInner(char c, std::unique_ptr<IDocElement>& inner) {
    inner = feedNestedRace(c);
    if (inner) ++state;
    return READING;
}

// --- Text ----------------------------------------------------------------

int TextParser::readBody(char c) {
    if (state == 2) {
        if (c == '\\') state = 3;
        else text.push_back(c);
        return READING;
    }
    if (c == 'n') return COMPLETE;
    // Any other escaped character stands for itself.
    text.push_back(c);
    state = 2;
    return READING;
}

std::unique_ptr<IDocElement> TextParser::build() {
    return std::make_unique<TextElement>(document, StripQuotationMarks(text));
}

// --- Heading -------------------------------------------------------------

bool HeadParser::introduce(char letter) {
    if (letter != 'H') return false;
    startNestedRace();
    return true;
}

int HeadParser::readBody(char c) {
    if (state == 2) return readInner(c, inner);
    return readTerminator(c, 3);
}

std::unique_ptr<IDocElement> HeadParser::build() { return std::make_unique<HeadElement>(document, std::move(inner)); }

// --- Style ---------------------------------------------------------------

int StyleParser::readBody(char c) {
    if (state <= 6) {
        if (readField(c, numbers[state - 2]) && ++state == 7) startNestedRace();
        return READING;
    }
    if (state == 7) return readInner(c, inner);
    return readTerminator(c, 8);
}

std::unique_ptr<IDocElement> StyleParser::build() {
    return std::make_unique<StyleElement>(document, std::move(inner), readHTIInt(numbers[0]), readHTIInt(numbers[1]),
                                          readHTIInt(numbers[2]), readHTIInt(numbers[3]), readHTIInt(numbers[4]) != 0);
}

// --- Figure --------------------------------------------------------------

int FigureParser::readBody(char c) {
    if (state <= 4) {
        if (readField(c, fields[state - 2])) ++state;
        return READING;
    }
    return c == 'n' ? COMPLETE : FAILED;
}

std::unique_ptr<IDocElement> FigureParser::build() {
    return std::make_unique<FigureElement>(document, fields[0], readHTIFloat(fields[1]), readHTIFloat(fields[2]));
}

// --- Link ----------------------------------------------------------------

int LinkParser::readBody(char c) {
    if (state == 2) {
        if (readField(c, target)) {
            state = 3;
            startNestedRace();
        }
        return READING;
    }
    if (state == 3) return readInner(c, inner);
    return readTerminator(c, 4);
}

std::unique_ptr<IDocElement> LinkParser::build() {
    return std::make_unique<LinkElement>(document, target, std::move(inner));
}

// --- Divide --------------------------------------------------------------

bool DivideParser::introduce(char letter) {
    if (letter != 'R' && letter != 'C') return false;
    rows = letter == 'R';
    startNestedRace();
    return true;
}

int DivideParser::readMember(char c) {
    std::unique_ptr<IDocElement> member = feedNestedRace(c);
    if (member) {
        members.push_back(std::move(member));
        state = 3;
    } else {
        state = 2;
    }
    return READING;
}

int DivideParser::readBody(char c) {
    if (state == 2) return readMember(c);
    if (state == 4 && c != 'n') {
        // The backslash was a separator: c opens the next member.
        startNestedRace();
        return readMember(c);
    }
    return readTerminator(c, 3);
}

std::unique_ptr<IDocElement> DivideParser::build() {
    return std::make_unique<DivideElement>(document, std::move(members), rows);
}
