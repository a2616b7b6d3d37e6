// A terrain index file ("common.ti" in the terrain folder): the version line
// "0", a text line, one node id per line, and a tail without line feed.
#pragma once

#include <list>
#include <string>

// Writes the file whole, replacing an old one; a file that cannot be created
// is skipped in silence.
void writeTIFile(std::string path, std::string text, std::list<int> ids, std::string tail);
// The ids in file order; the text line into *text and the tail into *tail
// where given. A wrong version line gives no ids and leaves both untouched.
std::list<int> parseTIFile(std::string path, std::string* text, std::string* tail);
