// Base64 (RFC 4648, standard alphabet, with padding): binary bytes carried
// inside a text such as a JSON string.
#pragma once

#include <string>

std::string encodeBase64(const std::string& bytes);

// False for anything but a whole, padded text of the alphabet (no blanks, no
// line breaks, no bits left over after the last group); bytes is then empty.
bool decodeBase64(const std::string& text, std::string& bytes);
