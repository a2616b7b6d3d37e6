// The packed form of synchronised user data and its export files: the text's
// length (4 bytes, little-endian) and a zlib stream of the text at level 9,
// ended by a sync flush only (no final block, no checksum).
#pragma once

#include <string>

std::string compressString(const std::string& text);

// False (with one line on standard error) when the payload is damaged: inflate
// stops before the end of its input, or the text's length differs from the
// stored one. text is then empty; a partial text is never handed out.
bool decompressString(const std::string& payload, std::string& text);
