// A socket that deflates everything it sends and inflates everything it
// receives: one zlib stream per direction for the life of the connection,
// sync-flushed after every send so the peer can decode each send at once.
#pragma once

#include "util/ICommunicationEndpoint.h"

class ZSocket : public ISocket {
public:
    // sendBufferSize must be above 0. With ownsInner the inner socket is
    // deleted with the wrapper.
    ZSocket(ISocket* inner, unsigned int sendBufferSize, unsigned int receiveBufferSize,
            unsigned int compressionLevel, bool ownsInner);
    ~ZSocket() override;
    ZSocket(const ZSocket&) = delete;
    ZSocket& operator=(const ZSocket&) = delete;

    using ISocket::recv;
    // False once the compressor could not start or an inner send failed: the
    // peer's stream then has a gap and nothing sent later could be decoded.
    bool send(const unsigned char* data, unsigned int size) override;
    // The compressed bytes waiting in the inner socket.
    unsigned int getAvailableBytes() const override;
    // Decompressed bytes; 0 when nothing is waiting or the input was corrupt
    // (reported; decoding restarts with the next zlib stream).
    int recv(unsigned char* buffer, unsigned int size, bool blocking) override;

private:
    struct State;
    State* state;
};
