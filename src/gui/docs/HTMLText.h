// HTML text of the hypertext export.
#pragma once

#include <string>

// Line feeds become "<br>"; quotation marks, ampersands and angle brackets
// become entities; an empty text is one "<br>" (an empty paragraph keeps its line).
std::string escapeHTMLText(const std::string& text);

// Two lower-case hexadecimal digits.
std::string hexByte(unsigned value);

// depth hyphens, the indentation of the diagnostic print of the elements.
void printIndent(int depth);
