// The socket's address texts and the exceptions the connection turns into disconnect reasons.
#include "net/tcp_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

using namespace quenvar_dovri;

// Builds the address without a resolver: inet_pton reads numeric text only, so text must be a
// dotted IPv4 literal, never a host name. The port is given in host order and htons turns it
// round, which is why port() is expected to give back plain 2001.
IPAddress v4(const char *text, uint16_t port)
{
    sockaddr_storage storage{};
    auto *in = reinterpret_cast<sockaddr_in *>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    inet_pton(AF_INET, text, &in->sin_addr);
    IPAddress address;
    address.set(storage);
    return address;
}

IPAddress v6(const char *text, uint16_t port)
{
    sockaddr_storage storage{};
    auto *in = reinterpret_cast<sockaddr_in6 *>(&storage);
    in->sin6_family = AF_INET6;
    in->sin6_port = htons(port);
    inet_pton(AF_INET6, text, &in->sin6_addr);
    IPAddress address;
    address.set(storage);
    return address;
}

TEST(SocketAddress, TextsBytesAndPorts)
{
    const IPAddress four = v4("192.168.1.20", 2001);
    EXPECT_EQ(four.to_string(), "192.168.1.20:2001");
    EXPECT_EQ(four.port(), 2001);
    const uint8_t bytes4[] = {192, 168, 1, 20};
    EXPECT_EQ(std::memcmp(four.host_bytes(), bytes4, 4), 0);
    const IPAddress six = v6("2001:db8::7", 443);
    EXPECT_EQ(six.to_string(), "[2001:db8::7]:443");
    // The bytes stand in network order, so index 0 is the high half of the first group, 0x20 of
    // 2001. The "::" expands to zeros and the 7 lands in the last of the 16 bytes.
    EXPECT_EQ(six.host_bytes()[0], 0x20);
    EXPECT_EQ(six.host_bytes()[15], 7);
    // An address that was never set must still give a readable first byte and port 0.
    IPAddress none;
    EXPECT_EQ(none.port(), 0);
    EXPECT_EQ(none.host_bytes()[0], 0);
}

TEST(SocketErrors, MessagesAndTheirFamily)
{
    EXPECT_STREQ(LostConnection().what(), "Connection lost");
    EXPECT_STREQ(InTlsHandshake().what(), "In TLS handshake process");
    EXPECT_STREQ(NotConnected().what(), "Not connected");
    EXPECT_STREQ(ConnectionFailure("game.example").what(), "Failed to connect to game.example");
    EXPECT_STREQ(ResolutionFailure("game.example").what(), "Failed to resolve host game.example");
    const HostnameMismatch mismatch("game.example", "other.example");
    EXPECT_STREQ(mismatch.what(), "The host name of the game server does not match the certificate");
    EXPECT_EQ(mismatch.requested_name(), "game.example");
    EXPECT_EQ(mismatch.certificate_name(), "other.example");
    // Handlers written for any of these three base types must catch a mismatch as well.
    EXPECT_NE(dynamic_cast<const InvalidCertificate *>(&mismatch), nullptr);
    EXPECT_NE(dynamic_cast<const EncryptError *>(&mismatch), nullptr);
    EXPECT_NE(dynamic_cast<const std::runtime_error *>(&mismatch), nullptr);
}

// A closed socket refuses everything with NotConnected, and closing it twice is harmless.
TEST(SocketStates, AClosedSocketIsNotConnected)
{
    TCPSocket socket;
    EXPECT_EQ(socket.get_state(), SOCKET_CLOSED);
    EXPECT_FALSE(socket.is_connected());
    const uint8_t byte = 1;
    uint8_t buffer[4];
    EXPECT_THROW(socket.send(&byte, 1), NotConnected);
    EXPECT_THROW(socket.wait_incoming(1), NotConnected);
    EXPECT_THROW(socket.receive_or_peek(buffer, sizeof buffer, false), NotConnected);
    // The state is forced, with no network behind it. During the handshake is_connected() is
    // already true while send() still throws, so it does not mean that data can go out.
    socket.set_state(SOCKET_TLS_HANDSHAKE);
    EXPECT_TRUE(socket.is_connected());
    EXPECT_THROW(socket.send(&byte, 1), InTlsHandshake);
    EXPECT_THROW(socket.receive_or_peek(buffer, sizeof buffer, false), InTlsHandshake);
    socket.set_state(SOCKET_CERT_REJECTED);
    EXPECT_THROW(socket.send(&byte, 1), NotConnected);
    // get_state() is called below with this lock held, and std::mutex is not recursive, so neither
    // it nor close_locked() may lock the mutex itself.
    std::lock_guard<std::mutex> lock(socket.mutex());
    socket.close_locked();
    socket.close_locked();
    EXPECT_EQ(socket.get_state(), SOCKET_CLOSED);
}

} // namespace
