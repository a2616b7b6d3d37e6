// The server's nonce handshake: ask for a nonce, then answer it with the
// SHA-256 of the nonce followed by the handshake text. The handshake text is
// a setting (it belongs to the server side), handed over once at start-up.
#pragma once

#include <string>

class IRPC;
class IRemoteProcedureCaller;

// Asks the server for a nonce; the answer reaches the caller in a later update.
void getNonce(IRPC* rpc, IRemoteProcedureCaller* caller, unsigned int callerId);

// The text mixed into every answer from now on. Never logged.
void setNonceHandshakeText(const std::string& text);

// 64 lower-case hexadecimal digits: SHA-256 of nonce + handshake text.
std::string solveNonceChallenge(const std::string& nonce);
