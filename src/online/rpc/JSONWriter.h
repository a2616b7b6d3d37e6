// Compact JSON text of a value tree, and one string as a JSON string literal.
// escapeControls selects whether bytes below 0x20 inside strings are written
// as \u00XX escapes (with it off they pass raw, which is not valid JSON).
#pragma once

#include <string>
#include <vector>

class IRPCValue;

std::string convertRPCValueToJSONString(const IRPCValue& value, bool escapeControls);
std::string escapeAndQuoteJSONString(const std::string& text, bool escapeControls);

// The same texts appended to out, for writers that build one large text.
void appendRPCValueAsJSON(std::string& out, const IRPCValue& value, bool escapeControls);
void appendQuotedJSONString(std::string& out, const std::string& text, bool escapeControls);
// "[", the elements' texts separated by ",", "]".
void appendJSONArray(std::string& out, const std::vector<IRPCValue*>& elements, bool escapeControls);
