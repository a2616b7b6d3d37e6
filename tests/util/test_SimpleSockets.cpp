#include "util/SimpleSockets.h"

#include "SocketTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>

#include <map>
#include <memory>
#include <thread>

using namespace sockettest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

} // namespace

// ---------------------------------------------------------------- addresses

struct AddressCase {
    int version;
    const char* text;
    const char* expected;
    bool reported;
};

TEST(IPAddressTest, TextIsParsedOrReportedAndZeroed) {
    const AddressCase cases[] = {
        {0, "192.168.1.20", "192.168.1.20", false},
        {0, "127.0.0.1", "127.0.0.1", false},
        {0, "10.0.0.256", "0.0.0.0", true},
        {0, "not an address", "0.0.0.0", true},
        {0, "::1", "0.0.0.0", true},
        {1, "::1", "::1", false},
        {1, "2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1", false},
        {1, "::ffff:10.1.2.3", "::ffff:10.1.2.3", false},
        {1, "1.2.3.4", "::", true},
        {1, "fe80::1::2", "::", true},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        CaptureStdout();
        std::unique_ptr<IIPAddress> address;
        if (c.version == 0)
            address.reset(new IPv4Address(c.text, 4000));
        else
            address.reset(new IPv6Address(c.text, 4000));
        const std::string output = GetCapturedStdout();
        EXPECT_EQ(address->getIPVersion(), c.version);
        EXPECT_EQ(address->getAddressAsString(), c.expected);
        EXPECT_EQ(address->getPort(), 4000);
        EXPECT_EQ(countOf(output, "socket error: Invalid IP address\n"), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(output.rfind("errno: ", 0), 0u) << output;
        }
    }
}

TEST(IPAddressTest, PortIsStoredInNetworkOrder) {
    IPv4Address v4("127.0.0.1", 1);
    v4.setPort(4000);
    EXPECT_EQ(v4.getPort(), 4000);
    EXPECT_EQ(v4.getInternalRepresentation()->sin_port, htons(4000));
    EXPECT_EQ(v4.getInternalRepresentation()->sin_family, AF_INET);
    IPv6Address v6("::1", 1);
    v6.setPort(4000);
    EXPECT_EQ(v6.getPort(), 4000);
    EXPECT_EQ(v6.getInternalRepresentation()->sin6_port, htons(4000));
    EXPECT_EQ(v6.getInternalRepresentation()->sin6_family, AF_INET6);
}

TEST(IPAddressTest, CopiesKeepEverything) {
    sockaddr_in6 raw{};
    raw.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "fe80::1234", &raw.sin6_addr);
    raw.sin6_port = htons(1991);
    raw.sin6_flowinfo = htonl(0x12345);
    raw.sin6_scope_id = 3;
    IPv6Address v6;
    v6.setInternalRepresentation(raw);
    std::unique_ptr<IIPAddress> copy(v6.createNewCopy());
    auto* typed = dynamic_cast<IPv6Address*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->getAddressAsString(), "fe80::1234");
    EXPECT_EQ(typed->getPort(), 1991);
    EXPECT_EQ(typed->getInternalRepresentation()->sin6_flowinfo, htonl(0x12345));
    EXPECT_EQ(typed->getInternalRepresentation()->sin6_scope_id, 3u);

    std::unique_ptr<IIPAddress> copy4(IPv4Address("10.9.8.7", 27815).createNewCopy());
    ASSERT_NE(dynamic_cast<IPv4Address*>(copy4.get()), nullptr);
    EXPECT_EQ(copy4->getAddressAsString(), "10.9.8.7");
    EXPECT_EQ(copy4->getPort(), 27815);
}

TEST(IPAddressTest, OrderSeparatesAddressesAndPortsAsMapKeys) {
    std::map<IPv4Address, int> v4;
    v4[IPv4Address("10.0.0.1", 1)] = 1;
    v4[IPv4Address("10.0.0.1", 2)] = 2;
    v4[IPv4Address("10.0.0.2", 1)] = 3;
    v4[IPv4Address("10.0.0.1", 1)] = 4;
    EXPECT_EQ(v4.size(), 3u);
    EXPECT_EQ(v4[IPv4Address("10.0.0.1", 1)], 4);
    EXPECT_FALSE(IPv4Address("10.0.0.1", 1) < IPv4Address("10.0.0.1", 1));

    std::map<IPv6Address, int> v6;
    v6[IPv6Address("::1", 5)] = 1;
    v6[IPv6Address("::2", 5)] = 2;
    v6[IPv6Address("::1", 6)] = 3;
    v6[IPv6Address("0::1", 5)] = 4;
    EXPECT_EQ(v6.size(), 3u);
    EXPECT_EQ(v6[IPv6Address("::1", 5)], 4);
    // Address bytes are compared first to last.
    EXPECT_TRUE(IPv6Address("::ff", 9) < IPv6Address("1::", 1));
}

// ---------------------------------------------------------------- UDP

TEST(UDPSocketTest, IPv4DatagramsBothWaysWithSenderAddress) {
    IPv4UDPSocket receiver;
    receiver.setBindAddress("127.0.0.1");
    ASSERT_TRUE(receiver.bind(0, false));
    const unsigned short port = localPort(receiver.getSocketHandle());
    IPv4UDPSocket sender;
    sender.setUDPTarget(IPv4Address("127.0.0.1", port));
    EXPECT_EQ(sender.getUDPTarget().getPort(), port);
    ASSERT_TRUE(sender.send(bytes("hello"), 5));

    unsigned char buffer[64];
    ASSERT_EQ(receiveSoon(receiver, buffer, sizeof(buffer)), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "hello");
    EXPECT_EQ(receiver.getLastDatagramAddress().getAddressAsString(), "127.0.0.1");
    EXPECT_EQ(receiver.getLastDatagramAddress().getPort(), localPort(sender.getSocketHandle()));

    // The answer goes back to the sender, which may receive because it has sent.
    receiver.setUDPTarget(receiver.getLastDatagramAddress());
    ASSERT_TRUE(receiver.send(bytes("back"), 4));
    ASSERT_EQ(receiveSoon(sender, buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "back");
}

TEST(UDPSocketTest, LongDatagramIsCutAndRestLost) {
    IPv4UDPSocket receiver;
    receiver.setBindAddress("127.0.0.1");
    ASSERT_TRUE(receiver.bind(0, true));
    IPv4UDPSocket sender;
    sender.setUDPTarget(IPv4Address("127.0.0.1", localPort(receiver.getSocketHandle())));
    ASSERT_TRUE(sender.send(bytes("0123456789"), 10));
    ASSERT_TRUE(sender.send(bytes("next"), 4));
    unsigned char buffer[4];
    ASSERT_EQ(receiveSoon(receiver, buffer, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "0123");
    ASSERT_EQ(receiveSoon(receiver, buffer, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "next");
}

TEST(UDPSocketTest, AvailableBytesAndReceiveBufferSize) {
    IPv4UDPSocket receiver;
    receiver.setBindAddress("127.0.0.1");
    ASSERT_TRUE(receiver.bind(0, false));
    EXPECT_TRUE(receiver.setReceiveBufferSize(200000));
    int actual = 0;
    socklen_t length = sizeof(actual);
    getsockopt(receiver.getSocketHandle(), SOL_SOCKET, SO_RCVBUF, &actual, &length);
    EXPECT_GE(actual, 200000);
    EXPECT_EQ(receiver.getAvailableBytes(), 0u);

    IPv4UDPSocket sender;
    sender.setUDPTarget(IPv4Address("127.0.0.1", localPort(receiver.getSocketHandle())));
    ASSERT_TRUE(sender.send(bytes("abcdef"), 6));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (receiver.getAvailableBytes() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(receiver.getAvailableBytes(), 6u);
}

TEST(UDPSocketTest, UnusedSocketReceivesNothingAndFailuresAreReportedSparingly) {
    // A handle that is not a socket: every socket call on it fails (ENOTSOCK).
    const int notASocket = open("/dev/null", O_RDWR);
    ASSERT_GE(notASocket, 0);
    CaptureStdout();
    IPv4UDPSocket socket(notASocket);
    const std::string construction = GetCapturedStdout();
    EXPECT_EQ(countOf(construction, "socket error: "), 1u) << "the broadcast option fails once";

    unsigned char buffer[16];
    CaptureStdout();
    // Neither bound nor used for sending: no system call, so no error.
    EXPECT_EQ(socket.recv(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(GetCapturedStdout(), "");

    CaptureStdout();
    // A failed bind still makes the socket ready: receives now reach the system.
    EXPECT_FALSE(socket.bind(0, false));
    GetCapturedStdout();
    CaptureStdout();
    for (int frame = 0; frame < 200; ++frame) EXPECT_EQ(socket.recv(buffer, sizeof(buffer)), 0);
    for (int frame = 0; frame < 200; ++frame) EXPECT_FALSE(socket.send(bytes("x"), 1));
    const std::string pollOutput = GetCapturedStdout();
    // One report of the failing receive and send, not one per frame.
    EXPECT_EQ(countOf(pollOutput, "errno: " + std::to_string(ENOTSOCK)), 1u) << pollOutput;
}

TEST(UDPSocketTest, PortUnreachableCountsAsNothingReceived) {
    // A UDP socket connected to a port nobody holds learns ECONNREFUSED from
    // the ICMP answer; a poll must not turn that into an error report.
    const unsigned short closedPort = freePort(SOCK_DGRAM);
    const int handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(closedPort);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(handle, reinterpret_cast<sockaddr*>(&target), sizeof(target)), 0);
    IPv4UDPSocket socket(handle);
    socket.setUDPTarget(IPv4Address("127.0.0.1", closedPort));
    unsigned char buffer[16];
    CaptureStdout();
    for (int round = 0; round < 20; ++round) {
        socket.send(bytes("ping"), 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(socket.recv(buffer, sizeof(buffer)), 0);
    }
    const std::string output = GetCapturedStdout();
    EXPECT_EQ(countOf(output, "errno: " + std::to_string(ECONNREFUSED)), 0u) << output;
}

TEST(UDPSocketTest, IPv6DatagramsOnLoopback) {
    if (!ipv6LoopbackAvailable()) GTEST_SKIP() << "no IPv6 loopback";
    IPv6UDPSocket receiver;
    receiver.setBindAddress("::1");
    ASSERT_TRUE(receiver.bind(0, false));
    IPv6UDPSocket sender;
    sender.setUDPTarget(IPv6Address("::1", localPort(receiver.getSocketHandle())));
    ASSERT_TRUE(sender.send(bytes("six"), 3));
    unsigned char buffer[16];
    ASSERT_EQ(receiveSoon(receiver, buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "six");
    EXPECT_EQ(receiver.getLastDatagramAddress().getAddressAsString(), "::1");
    EXPECT_EQ(receiver.getLastDatagramAddress().getPort(), localPort(sender.getSocketHandle()));
}

TEST(UDPSocketTest, DualStackSocketReceivesIPv4Senders) {
    if (!ipv6LoopbackAvailable()) GTEST_SKIP() << "no IPv6";
    IPv6UDPSocket receiver;
    int v6only = -1;
    socklen_t length = sizeof(v6only);
    getsockopt(receiver.getSocketHandle(), IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &length);
    EXPECT_EQ(v6only, 0);
    receiver.setBindAddress("127.0.0.1");
    ASSERT_TRUE(receiver.bind(0, false));
    IPv4UDPSocket sender;
    sender.setUDPTarget(IPv4Address("127.0.0.1", localPort(receiver.getSocketHandle())));
    ASSERT_TRUE(sender.send(bytes("gdl90"), 5));
    unsigned char buffer[16];
    ASSERT_EQ(receiveSoon(receiver, buffer, sizeof(buffer)), 5);
    EXPECT_EQ(receiver.getLastDatagramAddress().getAddressAsString(), "::ffff:127.0.0.1");
    EXPECT_EQ(receiver.getLastDatagramAddress().getPort(), localPort(sender.getSocketHandle()));
}

// The local address a socket is bound to, as text.
std::string localAddress(int handle) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof(text));
    else
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof(text));
    return text;
}

TEST(UDPSocketTest, BindsTheGivenLocalAddressAndKeepsItOnRestore) {
    IPv4UDPSocket v4;
    v4.setBindAddress("127.0.0.1");
    ASSERT_TRUE(v4.bind(0, false));
    EXPECT_EQ(localAddress(v4.getSocketHandle()), "127.0.0.1");
    ASSERT_TRUE(v4.restore());
    EXPECT_EQ(localAddress(v4.getSocketHandle()), "127.0.0.1");

    IPv4UDPSocket bad;
    bad.setBindAddress("::1");
    EXPECT_FALSE(bad.bind(0, false));
    EXPECT_EQ(errno, EADDRNOTAVAIL);

    if (!ipv6LoopbackAvailable()) return;
    IPv6UDPSocket v6;
    v6.setBindAddress("::1");
    ASSERT_TRUE(v6.bind(0, false));
    EXPECT_EQ(localAddress(v6.getSocketHandle()), "::1");

    // An IPv4 address on a dual-stack socket: its mapped form, reachable from IPv4.
    IPv6UDPSocket mapped;
    mapped.setIPv4ReceptionEnabled(true);
    mapped.setBindAddress("127.0.0.1");
    ASSERT_TRUE(mapped.bind(0, false));
    EXPECT_EQ(localAddress(mapped.getSocketHandle()), "::ffff:127.0.0.1");
    IPv4UDPSocket sender;
    sender.setUDPTarget(IPv4Address("127.0.0.1", localPort(mapped.getSocketHandle())));
    ASSERT_TRUE(sender.send(bytes("gdl90"), 5));
    unsigned char buffer[16];
    EXPECT_EQ(receiveSoon(mapped, buffer, sizeof(buffer)), 5);

    IPv6UDPSocket nonsense;
    nonsense.setBindAddress("not an address");
    EXPECT_FALSE(nonsense.bind(0, false));
}

TEST(UDPSocketTest, IPv4ReceptionCanBeSwitchedOff) {
    if (!ipv6LoopbackAvailable()) GTEST_SKIP() << "no IPv6";
    IPv6UDPSocket socket;
    socket.setIPv4ReceptionEnabled(false);
    int v6only = -1;
    socklen_t length = sizeof(v6only);
    getsockopt(socket.getSocketHandle(), IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &length);
    EXPECT_EQ(v6only, 1);
    // After binding the option is fixed: the system's EINVAL is not reported.
    socket.setBindAddress("::1");
    ASSERT_TRUE(socket.bind(0, false));
    CaptureStdout();
    socket.setIPv4ReceptionEnabled(true);
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(UDPSocketTest, RestoreRebindsThePortAndBufferSize) {
    const unsigned short port = freePort(SOCK_DGRAM);
    IPv4UDPSocket receiver;
    receiver.setBindAddress("127.0.0.1");
    ASSERT_TRUE(receiver.bind(port, false));
    ASSERT_TRUE(receiver.setReceiveBufferSize(100000));
    ASSERT_TRUE(receiver.restore());
    EXPECT_EQ(localPort(receiver.getSocketHandle()), port);
    int size = 0;
    socklen_t length = sizeof(size);
    getsockopt(receiver.getSocketHandle(), SOL_SOCKET, SO_RCVBUF, &size, &length);
    EXPECT_GE(size, 100000);

    IPv4UDPSocket sender;
    sender.setUDPTarget(IPv4Address("127.0.0.1", port));
    ASSERT_TRUE(sender.send(bytes("again"), 5));
    unsigned char buffer[16];
    EXPECT_EQ(receiveSoon(receiver, buffer, sizeof(buffer)), 5);
}

TEST(UDPSocketTest, BindRejectsPortsOutsideTheRange) {
    IPv4UDPSocket v4;
    EXPECT_FALSE(v4.bind(-1, false));
    EXPECT_FALSE(v4.bind(65536, false));
    IPv6UDPSocket v6;
    EXPECT_FALSE(v6.bind(70000, false));
}

// ---------------------------------------------------------------- TCP

namespace {

// A listener on a port of its own on the loopback interface.
struct Listener {
    explicit Listener(unsigned short wanted = 0) {
        socket.setBindAddress("127.0.0.1");
        EXPECT_TRUE(socket.bind(wanted, false));
        EXPECT_TRUE(socket.listen(8));
        port = localPort(socket.getSocketHandle());
    }
    IPv4TCPSocket socket;
    unsigned short port = 0;
};

} // namespace

TEST(TCPSocketTest, ConnectAcceptAndExchange) {
    Listener listener;
    // Nobody waits: a zero time-out polls once.
    EXPECT_EQ(listener.socket.accept(0, nullptr), nullptr);

    IPv4TCPSocket client;
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", listener.port), 5000));
    IPv4Address peer;
    std::unique_ptr<IPv4TCPSocket> server(listener.socket.accept(5000, &peer));
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(peer.getAddressAsString(), "127.0.0.1");
    EXPECT_EQ(peer.getPort(), localPort(client.getSocketHandle()));

    ASSERT_TRUE(client.send(bytes("request"), 7));
    EXPECT_EQ(receiveExactly(*server, 7), "request");
    ASSERT_TRUE(server->send(bytes("answer"), 6));
    unsigned char buffer[16];
    // Blocking receive: the data is already there.
    EXPECT_EQ(client.recv(buffer, sizeof(buffer), true), 6);

    // The connect left the handle blocking.
    EXPECT_EQ(fcntl(client.getSocketHandle(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(TCPSocketTest, RefusedConnectFailsAndClosedPeerReadsAsNothing) {
    const unsigned short closedPort = freePort();
    IPv4TCPSocket refused;
    CaptureStdout();
    EXPECT_FALSE(refused.connect(IPv4Address("127.0.0.1", closedPort), 2000));
    EXPECT_EQ(GetCapturedStdout(), "");

    Listener listener;
    IPv4TCPSocket client;
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", listener.port), 5000));
    delete listener.socket.accept(5000, nullptr);
    unsigned char buffer[16];
    CaptureStdout();
    EXPECT_EQ(client.recv(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(client.recv(buffer, sizeof(buffer), true), 0);
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(TCPSocketTest, SendWritesEveryByteEvenWhenTheSystemTakesPart) {
    Listener listener;
    IPv4TCPSocket client;
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", listener.port), 5000));
    std::unique_ptr<IPv4TCPSocket> server(listener.socket.accept(5000, nullptr));
    ASSERT_NE(server, nullptr);

    std::string payload(8 * 1024 * 1024, '\0');
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>((i * 7919) >> 3);
    // Non-blocking, the system takes only what fits into its buffer per call.
    const int handle = client.getSocketHandle();
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) | O_NONBLOCK);

    std::string received;
    std::thread reader([&] { received = receiveExactly(*server, payload.size()); });
    const bool sent = client.send(bytes(payload), static_cast<unsigned int>(payload.size()));
    reader.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(received == payload) << "received " << received.size() << " bytes";
}

TEST(TCPSocketTest, WaitsWorkOnHandlesAboveTheSelectLimit) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 2100) {
        rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
        setrlimit(RLIMIT_NOFILE, &raised);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < 2100) GTEST_SKIP() << "cannot open descriptors above 2048";

    // Move both ends to descriptors an fd_set cannot hold.
    const int rawListener = socket(AF_INET, SOCK_STREAM, 0);
    IPv4TCPSocket listenerSocket(dup2(rawListener, 2050));
    close(rawListener);
    ASSERT_EQ(listenerSocket.getSocketHandle(), 2050);
    listenerSocket.setBindAddress("127.0.0.1");
    ASSERT_TRUE(listenerSocket.bind(0, false));
    ASSERT_TRUE(listenerSocket.listen(4));
    const unsigned short port = localPort(2050);
    EXPECT_EQ(listenerSocket.accept(0, nullptr), nullptr);

    const int raw = socket(AF_INET, SOCK_STREAM, 0);
    IPv4TCPSocket client(dup2(raw, 2060));
    close(raw);
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", port), 5000));
    std::unique_ptr<IPv4TCPSocket> server(listenerSocket.accept(5000, nullptr));
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(client.send(bytes("high"), 4));
    EXPECT_EQ(receiveExactly(*server, 4), "high");
}

TEST(TCPSocketTest, ClientRestoresItsConnectionOnceThePeerIsLost) {
    std::unique_ptr<Listener> listener(new Listener(freePort()));
    const unsigned short port = listener->port;
    IPv4TCPSocket client;
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", port), 5000));
    delete listener->socket.accept(5000, nullptr);

    // The system drops the connection: a reset, then ENOTCONN.
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    ::connect(client.getSocketHandle(), &unspecified, sizeof(unspecified));
    unsigned char buffer[16];
    CaptureStdout();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client.recv(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(GetCapturedStdout(), "");
    // The receive rebuilt the socket and connected again to the same peer.
    std::unique_ptr<IPv4TCPSocket> second(listener->socket.accept(5000, nullptr));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(client.send(bytes("restored"), 8));
    EXPECT_EQ(receiveExactly(*second, 8), "restored");

    // Now the peer goes away for good: the repair fails and is never tried again.
    second.reset();
    listener.reset();
    ::connect(client.getSocketHandle(), &unspecified, sizeof(unspecified));
    CaptureStdout();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client.recv(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(countOf(GetCapturedStdout(), "errno: " + std::to_string(ENOTCONN)), 1u);
    EXPECT_FALSE(client.tryRestoreOnce());

    Listener back(port);
    EXPECT_EQ(client.recv(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(back.socket.accept(200, nullptr), nullptr) << "no second repair";
}

TEST(TCPSocketTest, ListenerRestoresOnItsPort) {
    Listener listener(freePort());
    // A receive on a listener fails with ENOTCONN: the socket is rebuilt and listens again.
    unsigned char buffer[4];
    CaptureStdout();
    EXPECT_EQ(listener.socket.recv(buffer, sizeof(buffer)), 0);
    GetCapturedStdout();
    EXPECT_EQ(localPort(listener.socket.getSocketHandle()), listener.port);
    IPv4TCPSocket client;
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", listener.port), 5000));
    std::unique_ptr<IPv4TCPSocket> server(listener.socket.accept(5000, nullptr));
    EXPECT_NE(server, nullptr);
}

TEST(TCPSocketTest, AcceptedSocketRestoresAsFreshSocket) {
    Listener listener;
    IPv4TCPSocket client;
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", listener.port), 5000));
    std::unique_ptr<IPv4TCPSocket> server(listener.socket.accept(5000, nullptr));
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->restore());
    EXPECT_GE(server->getSocketHandle(), 0);
    unsigned char buffer[4];
    CaptureStdout();
    EXPECT_EQ(server->recv(buffer, sizeof(buffer)), 0);
    GetCapturedStdout();
}

TEST(TCPSocketTest, IPv6ListenerAcceptsIPv4AndIPv6Clients) {
    if (!ipv6LoopbackAvailable()) GTEST_SKIP() << "no IPv6";
    IPv6TCPSocket listener;
    ASSERT_TRUE(listener.bind(0, false));
    ASSERT_TRUE(listener.listen(4));
    const unsigned short port = localPort(listener.getSocketHandle());

    IPv4TCPSocket v4client;
    ASSERT_TRUE(v4client.connect(IPv4Address("127.0.0.1", port), 5000));
    IPv6Address peer;
    std::unique_ptr<IPv6TCPSocket> fromV4(listener.accept(5000, &peer));
    ASSERT_NE(fromV4, nullptr);
    EXPECT_EQ(peer.getAddressAsString(), "::ffff:127.0.0.1");

    IPv6TCPSocket v6client;
    ASSERT_TRUE(v6client.connect(IPv6Address("::1", port), 5000));
    std::unique_ptr<IPv6TCPSocket> fromV6(listener.accept(5000, &peer));
    ASSERT_NE(fromV6, nullptr);
    EXPECT_EQ(peer.getAddressAsString(), "::1");
    ASSERT_TRUE(v6client.send(bytes("v6"), 2));
    EXPECT_EQ(receiveExactly(*fromV6, 2), "v6");
}

TEST(TCPSocketTest, AddressListConnectsToTheFirstThatAnswers) {
    std::list<IIPAddress*> none;
    EXPECT_EQ(connectSocketForAddressList(none, 100), nullptr);

    if (!ipv6LoopbackAvailable()) GTEST_SKIP() << "no IPv6";
    IPv6TCPSocket listener;
    ASSERT_TRUE(listener.bind(0, false));
    ASSERT_TRUE(listener.listen(4));
    const unsigned short port = localPort(listener.getSocketHandle());
    IPv4Address closed("127.0.0.1", freePort());
    IPv6Address open("::1", port);
    std::list<IIPAddress*> addresses{&closed, &open};
    std::unique_ptr<ISocket> connected(connectSocketForAddressList(addresses, 5000));
    ASSERT_NE(connected, nullptr);
    EXPECT_NE(dynamic_cast<IPv6TCPSocket*>(connected.get()), nullptr);

    IPv4Address openV4("127.0.0.1", port);
    std::list<IIPAddress*> v4first{&openV4, &open};
    std::unique_ptr<ISocket> first(connectSocketForAddressList(v4first, 5000));
    EXPECT_NE(dynamic_cast<IPv4TCPSocket*>(first.get()), nullptr);
    EXPECT_EQ(addresses.size(), 2u);
}

// ---------------------------------------------------------------- address queries

TEST(AddressQueryTest, LocalhostResolvesToLoopbackWithThePort) {
    std::list<IIPAddress*> found = queryIPAddressesForHostName("localhost", 8639);
    ASSERT_FALSE(found.empty());
    for (IIPAddress* address : found) {
        const std::string text = address->getAddressAsString();
        EXPECT_TRUE(text == "127.0.0.1" || text == "::1") << text;
        EXPECT_EQ(address->getIPVersion(), text == "::1" ? 1 : 0);
        EXPECT_EQ(address->getPort(), 8639);
        delete address;
    }
}

TEST(AddressQueryTest, LiteralsResolveWithoutTheNetwork) {
    std::list<IIPAddress*> v4 = queryIPAddressesForHostName("192.0.2.7", 1);
    ASSERT_FALSE(v4.empty());
    for (IIPAddress* address : v4) {
        EXPECT_EQ(address->getAddressAsString(), "192.0.2.7");
        EXPECT_NE(dynamic_cast<IPv4Address*>(address), nullptr);
        delete address;
    }
    std::list<IIPAddress*> v6 = queryIPAddressesForHostName("2001:db8::5", 2);
    ASSERT_FALSE(v6.empty());
    for (IIPAddress* address : v6) {
        EXPECT_EQ(address->getAddressAsString(), "2001:db8::5");
        EXPECT_NE(dynamic_cast<IPv6Address*>(address), nullptr);
        delete address;
    }
    EXPECT_TRUE(queryIPAddressesForHostName("", 1).empty());
}

TEST(AddressQueryTest, BroadcastAddressesCarryThePortAndNeverLoopback) {
    const std::list<IPv4Address> found = queryIPv4BroadcastAdresses(4000);
    ASSERT_FALSE(found.empty());
    for (const IPv4Address& address : found) {
        EXPECT_EQ(address.getPort(), 4000);
        EXPECT_NE(address.getAddressAsString().rfind("127.", 0), 0u);
    }
}
