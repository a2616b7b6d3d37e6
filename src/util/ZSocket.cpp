#include "util/ZSocket.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace {

// zlib needs more than six bytes of output room per sync-flushing call, or it
// repeats flush markers without end; smaller send sizes are served from a
// buffer of at least this size, cut into pieces of the asked size.
constexpr unsigned int kMinDeflateOutput = 64;

} // namespace

struct ZSocket::State {
    bool ownsInner = false;
    ISocket* inner = nullptr;
    unsigned char* sendBuffer = nullptr;
    unsigned int sendSize = 0;
    unsigned int deflateOutputSize = 0;
    unsigned char* receiveBuffer = nullptr;
    unsigned int receiveSize = 0;
    z_stream deflater;
    z_stream inflater;
    bool needInput = true;
    bool deflaterReady = false;
    bool inflaterReady = false;
    // Set by the first failed inner send: the outgoing stream has a gap.
    bool sendBroken = false;

    bool startInflater() {
        std::memset(&inflater, 0, sizeof(inflater));
        inflater.next_in = Z_NULL;
        inflater.avail_in = 0;
        inflaterReady = inflateInit(&inflater) == Z_OK;
        needInput = true;
        return inflaterReady;
    }
};

ZSocket::ZSocket(ISocket* inner, unsigned int sendBufferSize, unsigned int receiveBufferSize,
                 unsigned int compressionLevel, bool ownsInner)
    : state(new State()) {
    state->ownsInner = ownsInner;
    state->inner = inner;
    state->deflateOutputSize = std::max(sendBufferSize, kMinDeflateOutput);
    state->sendBuffer = new unsigned char[state->deflateOutputSize];
    state->sendSize = sendBufferSize;
    state->receiveBuffer = new unsigned char[receiveBufferSize];
    state->receiveSize = receiveBufferSize;
    std::memset(&state->deflater, 0, sizeof(state->deflater));
    state->deflaterReady = deflateInit(&state->deflater, static_cast<int>(compressionLevel)) == Z_OK;
    if (!state->deflaterReady) std::cerr << "ERROR: zlib deflate could not start" << std::endl;
    if (!state->startInflater()) std::cerr << "ERROR: zlib inflate could not start" << std::endl;
}

ZSocket::~ZSocket() {
    if (state->ownsInner) delete state->inner;
    if (state->deflaterReady) deflateEnd(&state->deflater);
    if (state->inflaterReady) inflateEnd(&state->inflater);
    delete[] state->sendBuffer;
    delete[] state->receiveBuffer;
    delete state;
}

bool ZSocket::send(const unsigned char* data, unsigned int size) {
    State& s = *state;
    if (!s.deflaterReady || s.sendBroken || !s.inner || s.sendSize == 0) return false;
    if (size == 0) return true;
    z_stream& d = s.deflater;
    d.next_in = const_cast<Bytef*>(data);
    d.avail_in = size;
    while (!s.sendBroken) {
        d.next_out = s.sendBuffer;
        d.avail_out = s.deflateOutputSize;
        deflate(&d, Z_SYNC_FLUSH);
        const unsigned int produced = s.deflateOutputSize - d.avail_out;
        if (produced == 0) break;
        for (unsigned int at = 0; at < produced && !s.sendBroken; at += s.sendSize) {
            if (!s.inner->send(s.sendBuffer + at, std::min(s.sendSize, produced - at))) s.sendBroken = true;
        }
        // A full buffer means more output may be pending.
        if (d.avail_out != 0) break;
    }
    // Never keep a pointer into the caller's buffer.
    d.next_in = Z_NULL;
    d.avail_in = 0;
    return !s.sendBroken;
}

unsigned int ZSocket::getAvailableBytes() const {
    return state->inner ? state->inner->getAvailableBytes() : 0;
}

int ZSocket::recv(unsigned char* buffer, unsigned int size, bool blocking) {
    State& s = *state;
    if (!s.inflaterReady || !s.inner) return 0;
    z_stream& i = s.inflater;
    if (s.needInput) {
        const int count = s.inner->recv(s.receiveBuffer, s.receiveSize, blocking);
        if (count <= 0) return 0;
        i.next_in = s.receiveBuffer;
        i.avail_in = static_cast<unsigned int>(count);
        s.needInput = false;
    }
    i.next_out = buffer;
    i.avail_out = size;
    const int result = inflate(&i, Z_SYNC_FLUSH);
    const int produced = static_cast<int>(size - i.avail_out);
    if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
        std::cerr << "ERROR: zlib inflate error: " << result << std::endl;
        inflateEnd(&i);
        s.startInflater();
        return 0;
    }
    // A peer that finished its stream may start a new one in the same input.
    if (result == Z_STREAM_END) inflateReset(&i);
    // A full caller buffer may leave output pending inside zlib: decode on
    // before reading more.
    s.needInput = i.avail_in == 0 && i.avail_out > 0;
    return produced;
}
