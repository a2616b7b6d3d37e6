// A buffer stored as a 4-byte little-endian size followed by one zlib stream
// (terrain tiles and other large chart data).
#pragma once

#include <istream>
#include <ostream>

// Writes the size, then the data deflated at level 9 in output chunks of
// 262,144 bytes. 0 on success, else the error code of zlib's deflate
// initialisation (nothing is written then), or Z_ERRNO when the stream
// failed to take the bytes (a full disk: the caller must not trust the file).
int compressBufferToFile(std::ostream& out, unsigned char* data, int size);

// Reads the size field into `size` and inflates the rest of the stream into
// the buffer. The size field must equal `expectedSize` (checked before any
// allocation, so a damaged field never allocates or writes more than the
// caller expects), and the stream must yield all `size` bytes; its final block
// and check value are not required. A null buffer is allocated here (new[])
// and owned by the caller; a lent buffer holds at least `expectedSize` bytes
// and always stays the caller's, whatever happens. Null for a missing,
// non-positive or unexpected size, a failed allocation, a damaged stream or
// one that ends early; a buffer allocated here is freed then.
unsigned char* compressedFileToBuffer(std::istream& in, int& size, unsigned char* buffer, int expectedSize);
