// DLAC text: the 6-bit character coding of FIS-B text products, four codes in
// every three bytes, most significant bits first. Code 28 announces a run of
// blanks whose length is the next code.
#pragma once

#include <cstddef>

// The standard table with end of text (0) and the two separator codes (27, 29)
// shown as blanks. Code 28 is never looked up.
extern const char dlacAlphabetClean[65];

// Decodes the payload into `out` as a zero-terminated text through the
// alphabet's 64 characters, writing at most `capacity` bytes with the zero, so
// a run of blanks or a long frame never writes past the buffer: the text is cut
// there. Returns the characters written before the zero.
size_t decodeDlac(char* out, size_t capacity, const unsigned char* payload, unsigned int length,
                  const char* alphabet);
