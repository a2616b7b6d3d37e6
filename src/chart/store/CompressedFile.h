// A buffer stored as a 4-byte little-endian size followed by one zlib stream
// (terrain tiles and other large chart data).
#pragma once

#include <istream>
#include <ostream>

// Writes the size, then the data deflated at level 9 in output chunks of
// 262,144 bytes. 0 on success, else the error code of zlib's deflate
// initialisation (nothing is written then). Write errors of the stream are
// not reported.
int compressBufferToFile(std::ostream& out, unsigned char* data, int size);

// Reads the size into `size` and inflates the rest of the stream into the
// buffer, at most `size` bytes; neither the stream's end nor a full buffer is
// required. A null buffer is allocated here (new[]) and owned by the caller.
// Null for a missing or non-positive size or a failed allocation; a data,
// memory or dictionary error of the stream deletes the buffer with delete[],
// also one the caller lent, and gives null; a failed inflate start gives null
// and keeps a lent buffer. A lent buffer holds at least the size: check the
// size field first.
unsigned char* compressedFileToBuffer(std::istream& in, int& size, unsigned char* buffer);
