// The nonce answer, judged by sha256sum, and the request that asks for a nonce.
#include "online/rpc/IRPCValue.h"
#include "online/rpc/NonceChallenge.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"

#include "support/CommandOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string sha256sum(const std::string& bytes) {
    TempDir dir;
    const std::string file = dir.write("input", bytes);
    return commandOutput("sha256sum " + file + " | cut -c1-64");
}

TEST(NonceChallenge, AnswerIsTheDigestOfNonceAndHandshake) {
    const std::string handshake = "TestHandshakeText-20";
    setNonceHandshakeText(handshake);
    for (const std::string& nonce : std::vector<std::string>{"", "abc", "e1ef64e802fdbb717692b0a67a7189e5", std::string(200, 'n')}) {
        SCOPED_TRACE(nonce);
        const std::string answer = solveNonceChallenge(nonce);
        EXPECT_EQ(answer + "\n", sha256sum(nonce + handshake));
        EXPECT_EQ(answer.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(answer, solveNonceChallenge(nonce));
    }
    EXPECT_NE(solveNonceChallenge("abc"), solveNonceChallenge("abd"));
    setNonceHandshakeText("another");
    EXPECT_EQ(solveNonceChallenge("abc") + "\n", sha256sum("abcanother"));
}

}  // namespace
