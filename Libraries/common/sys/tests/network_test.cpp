/*
 * Runs both ends of a socket connection inside one process over 127.0.0.1. The fixture binds a
 * server socket, the test thread accepts on it with listen, and a second thread connects as the
 * client. Writes are buffered, so each side has to flush before the other can count on the data,
 * and values must be read in the order and with the types they were written in.
 */
#include "sys/network.h"

#include "expect_error.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace net = zelvin::network;

namespace {

// Binding to port 0 lets the system pick a free port, so the real number is read back from the
// socket; ntohs turns it from network into host byte order.
unsigned short portOf(net::opaque_socket_t* socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(static_cast<net::buffered_socket_t*>(socket)->fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// A listening socket on a free port and a client thread that connects to
// it; the test body is the server side.
class Loopback : public ::testing::Test {
protected:
  void SetUp() override {
    server = net::bind(0);
    port = portOf(server);
  }
  void TearDown() override {
    // A std::thread destroyed while joinable ends the process, and the client thread reads port
    // from this fixture, so it is joined before anything goes. Tests that never call startClient
    // leave it unjoinable.
    if (client.joinable()) client.join();
    net::close(server);
  }
  void startClient(std::function<void(net::opaque_socket_t*)> body) {
    client = std::thread([this, body] {
      net::opaque_socket_t* socket = net::connect("127.0.0.1", port);
      body(socket);
      net::close(socket);
    });
  }
  net::opaque_socket_t* server = nullptr;
  unsigned short port = 0;
  std::thread client;
};

} // namespace

TEST_F(Loopback, TypedValuesRoundTrip) {
  const std::string big(100000, 'x'); // larger than one buffer
  startClient([&](net::opaque_socket_t* s) {
    net::write(s, true);
    net::write(s, 'q');
    net::write(s, -123456);
    net::write(s, 2.5f);
    net::write(s, std::string("hello"));
    net::write(s, big);
    net::write(s, std::string());
    // The tail of the writes may still be in the buffer. Without this flush the server would wait
    // for it while the client waits for the 7, and neither would go on.
    net::flush(s);
    EXPECT_EQ(net::read_int(s), 7);
  });
  net::opaque_socket_t* s = net::listen(server);
  EXPECT_TRUE(net::read_bool(s));
  EXPECT_EQ(net::read_char(s), 'q');
  EXPECT_EQ(net::read_int(s), -123456);
  EXPECT_EQ(net::read_float(s), 2.5f);
  EXPECT_EQ(net::read_string(s), "hello");
  EXPECT_EQ(net::read_string(s), big);
  EXPECT_EQ(net::read_string(s), "");
  net::write(s, 7);
  net::flush(s);
  net::close(s);
}

TEST_F(Loopback, PeerClosingMidReadThrowsDisconnectAfterCopyingWhatCame) {
  startClient([](net::opaque_socket_t* s) {
    net::write(s, "abcd", 4);
    net::flush(s);
  });
  net::opaque_socket_t* s = net::listen(server);
  char data[10] = {};
  // Only 4 of the 10 bytes come before the client closes, so the read can never be filled.
  EXPECT_THROW(net::read(s, data, sizeof data), net::Disconnect);
  EXPECT_EQ(std::string(data, 4), "abcd");
  EXPECT_STREQ(net::Disconnect().what(), "network disconnect");
  net::close(s);
}

TEST_F(Loopback, WritesGoOutWhenTheBufferFillsOrOnFlush) {
  net::opaque_socket_t* sender = nullptr;
  std::thread connector([&] { sender = net::connect("127.0.0.1", port); });
  net::opaque_socket_t* receiver = net::listen(server);
  // The join also makes sender visible here, since the connector thread writes it without a lock.
  connector.join();
  const int fd = static_cast<net::buffered_socket_t*>(receiver)->fd;

  std::vector<char> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  net::write(sender, data.data(), data.size());
  // 70000 bytes less the 65536 already sent leave 4464 in the buffer.
  EXPECT_EQ(static_cast<net::buffered_socket_t*>(sender)->oend, 4464u) << "the rest waits for a flush";
  std::vector<char> got(data.size());
  // Reads the raw descriptor, past the receiver's own buffer; MSG_WAITALL keeps recv from
  // returning with only a part.
  ASSERT_EQ(recv(fd, got.data(), 65536, MSG_WAITALL), 65536);
  net::flush(sender);
  EXPECT_EQ(static_cast<net::buffered_socket_t*>(sender)->oend, 0u);
  net::close(sender);
  ASSERT_EQ(recv(fd, got.data() + 65536, 4464, MSG_WAITALL), 4464);
  char more;
  // recv gives 0 at the end of the stream, which comes because the sender has been closed.
  EXPECT_EQ(recv(fd, &more, 1, 0), 0) << "nothing after the flushed bytes";
  EXPECT_EQ(got, data);
  net::close(receiver);
}

TEST_F(Loopback, NegativeStringLengthIsRefused) {
  startClient([](net::opaque_socket_t* s) {
    // read_string takes this int as the length that comes ahead of the characters.
    net::write(s, -5);
    net::flush(s);
  });
  net::opaque_socket_t* s = net::listen(server);
  EXPECT_RUNTIME_ERROR(net::read_string(s), "negative string length");
  net::close(s);
}

TEST(Network, FailuresNameTheirCause) {
  net::opaque_socket_t* server = net::bind(0);
  const unsigned short port = portOf(server);
  // The first server still holds the port, so a second bind must fail.
  EXPECT_RUNTIME_ERROR(net::bind(port), "binding to port " + std::to_string(port) + " failed");
  net::close(server);
  // Nothing listens on the port once the server is closed.
  EXPECT_RUNTIME_ERROR(net::connect("127.0.0.1", port), "connection to 127.0.0.1:" + std::to_string(port) + " failed");
}
