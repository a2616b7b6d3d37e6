// One parser of the HTI race: fed the filtered text a character at a time, it
// answers whether it is still reading, has failed or has completed its construct.
#pragma once

#include "gui/docs/IDocElement.h"

#include <memory>
#include <string>

class ISubParser {
public:
    enum Result { FAILED = 0, COMPLETE = 1, READING = 2 };

    // Once FAILED or COMPLETE, the same answer for every later character.
    virtual int acceptChar(char c) = 0;
    // The element built on completion (null before); it passes to the caller.
    virtual std::unique_ptr<IDocElement> getDocElement() = 0;
    // A parser of the same kind in its start state, bound to the same document.
    virtual std::unique_ptr<ISubParser> createNewEntity() const = 0;
    virtual ~ISubParser() = default;
};

// Without a leading and without a trailing quotation mark; a string of just one
// quotation mark is kept as it is.
std::string StripQuotationMarks(const std::string& text);
