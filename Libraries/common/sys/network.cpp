/*
 * Carries typed values over IPv4 TCP through a pair of buffers per socket. connect, bind and
 * listen create the descriptor and wrap it in a buffered_socket_t, which the caller holds as an
 * opaque pointer until close frees it. The typed readers and writers all end in the raw read and
 * write, which move bytes between the caller and the buffers. Output leaves the machine when the
 * buffer fills or flush is called, so a caller that waits for a reply must flush its request
 * first. The buffers and their positions have no lock.
 */
#include "sys/network.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace zelvin {
namespace network {

namespace {

constexpr size_t bufferSize = 65536;

buffered_socket_t* buffered(opaque_socket_t* socket) { return static_cast<buffered_socket_t*>(socket); }

int createSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("cannot create socket");
  return fd;
}

// Closes the descriptor before the error leaves, so a failed call leaks none.
[[noreturn]] void fail(int fd, const std::string& message) {
  ::close(fd);
  throw std::runtime_error(message);
}

// No-SIGPIPE is asked per send (MSG_NOSIGNAL) on this platform.
void setConnectionOptions(int fd) {
  int flag = 1;
  // The output buffer already gathers small writes, so the kernel need not hold a flushed short
  // message back to merge it with later data.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof flag);
}

} // namespace

buffered_socket_t::buffered_socket_t(int fd)
    : fd(fd), ibuf(new char[bufferSize]), isize(bufferSize), istart(0), iend(0), obuf(new char[bufferSize]),
      osize(bufferSize), oend(0) {}

buffered_socket_t::~buffered_socket_t() {
  delete[] ibuf;
  delete[] obuf;
}

// Resolves the host to IPv4 and tries the first address found. Failures after the socket exists go
// through fail, which closes the descriptor before throwing.
opaque_socket_t* connect(const char* host, unsigned short port) {
  const int fd = createSocket();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) fail(fd, std::string("server ") + host + " not found");
  // Copied out because freeaddrinfo releases the list. The AF_INET hint is what makes the cast to
  // sockaddr_in valid.
  sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  // No service was given to getaddrinfo, so the port is filled in here, in network byte order.
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
    fail(fd, std::string("connection to ") + host + ":" + std::to_string(port) + " failed");
  setConnectionOptions(fd);
  return new buffered_socket_t(fd);
}

opaque_socket_t* bind(unsigned short port) {
  const int fd = createSocket();
  int reuse = 1;
  // Lets a restarted server bind its port again while old connections on it are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
    fail(fd, "binding to port " + std::to_string(port) + " failed");
  if (::listen(fd, 5) < 0) fail(fd, "listening on socket failed");
  return new buffered_socket_t(fd);
}

// Blocks until a client connects. The result is a separate socket with its own buffers, and the
// server socket stays open for further calls.
opaque_socket_t* listen(opaque_socket_t* server) {
  const int fd = ::accept(buffered(server)->fd, nullptr, nullptr);
  if (fd < 0) throw std::runtime_error("cannot accept connection");
  setConnectionOptions(fd);
  return new buffered_socket_t(fd);
}

// Returns only once all the requested bytes are copied, however the network splits them. Zero
// bytes return at once without touching the socket.
void read(opaque_socket_t* socket, void* data, size_t bytes) {
  buffered_socket_t* s = buffered(socket);
  char* out = static_cast<char*>(data);
  while (bytes > 0) {
    // The kernel is asked only when the buffer is used up, so bytes received beyond this request
    // stay there for the next read.
    if (s->istart == s->iend) {
      const ssize_t received = ::recv(s->fd, s->ibuf, s->isize, 0);
      if (received == 0) throw Disconnect();
      if (received < 0) {
        // A signal interrupted the wait before data came, so the receive is tried again.
        if (errno == EINTR) continue;
        throw std::runtime_error("error reading from socket");
      }
      s->istart = 0;
      s->iend = size_t(received);
    }
    const size_t n = std::min(bytes, s->iend - s->istart);
    std::memcpy(out, s->ibuf + s->istart, n);
    s->istart += n;
    out += n;
    bytes -= n;
  }
}

// Copies into the output buffer and flushes only when more bytes meet a full one. With an empty
// buffer, 100000 bytes fill 65536, are flushed, and leave 34464 waiting.
void write(opaque_socket_t* socket, const void* data, size_t bytes) {
  buffered_socket_t* s = buffered(socket);
  const char* in = static_cast<const char*>(data);
  while (bytes > 0) {
    if (s->oend == s->osize) flush(socket);
    const size_t n = std::min(bytes, s->osize - s->oend);
    std::memcpy(s->obuf + s->oend, in, n);
    s->oend += n;
    in += n;
    bytes -= n;
  }
}

void flush(opaque_socket_t* socket) {
  buffered_socket_t* s = buffered(socket);
  size_t sent = 0;
  while (sent < s->oend) {
    // send may accept fewer bytes than offered, so the loop goes on from the first unsent one.
    const ssize_t n = ::send(s->fd, s->obuf + sent, s->oend - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("error writing to socket");
    }
    sent += size_t(n);
  }
  s->oend = 0;
}

// Does not flush, so call flush first if buffered output must reach the peer. The pointer is
// invalid afterwards.
void close(opaque_socket_t* socket) {
  buffered_socket_t* s = buffered(socket);
  ::shutdown(s->fd, SHUT_RDWR);
  ::close(s->fd);
  delete s;
}

namespace {

// Copies the raw bytes of T, so both ends must agree on its size and byte order. The int overloads
// therefore use int32_t.
template <typename T>
T readValue(opaque_socket_t* socket) {
  T value;
  read(socket, &value, sizeof value);
  return value;
}

template <typename T>
void writeValue(opaque_socket_t* socket, T value) {
  write(socket, &value, sizeof value);
}

} // namespace

bool read_bool(opaque_socket_t* socket) { return readValue<char>(socket) != 0; }
char read_char(opaque_socket_t* socket) { return readValue<char>(socket); }
int read_int(opaque_socket_t* socket) { return readValue<int32_t>(socket); }
float read_float(opaque_socket_t* socket) { return readValue<float>(socket); }

// The string grows with the bytes that arrive, so a length the peer merely
// claims never allocates more than it sends.
std::string read_string(opaque_socket_t* socket) {
  const int32_t length = read_int(socket);
  if (length < 0) throw std::runtime_error("negative string length");
  std::string text;
  char chunk[4096];
  // A length of 10000 is read as pieces of 4096, 4096 and 1808 bytes.
  for (size_t left = size_t(length); left > 0;) {
    const size_t n = std::min(left, sizeof chunk);
    read(socket, chunk, n);
    text.append(chunk, n);
    left -= n;
  }
  return text;
}

void write(opaque_socket_t* socket, bool value) { writeValue<char>(socket, value ? 1 : 0); }
void write(opaque_socket_t* socket, char value) { writeValue<char>(socket, value); }
void write(opaque_socket_t* socket, int value) { writeValue<int32_t>(socket, value); }
void write(opaque_socket_t* socket, float value) { writeValue<float>(socket, value); }

void write(opaque_socket_t* socket, const std::string& value) {
  // The length travels as an int32, and a larger size would not survive the conversion.
  if (value.size() > size_t(INT32_MAX)) throw std::runtime_error("string too long for socket");
  write(socket, int(value.size()));
  write(socket, value.data(), value.size());
}

} // namespace network
} // namespace zelvin
