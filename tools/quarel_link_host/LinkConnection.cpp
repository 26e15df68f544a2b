/*
 * Opens one TCP connection, either by dialling out or by listening and accepting, and writes bytes
 * to it against a deadline. connect() and accept() both leave the peer in socketFd, which
 * sendAll() and receive() then use; accept() needs a successful listen() first. The object owns
 * both descriptors, and -1 means none. A call that returns false leaves its reason in lastError.
 */
#include "LinkConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace quarel_link {

namespace {
// Clamped at 0 because poll() takes a negative timeout as "wait forever".
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Takes dotted IPv4 text only, so a host name is refused. Port 0 passes, since listen() uses it;
// connect() rejects it itself.
bool toAddress(const std::string& host, int port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof(out));
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<std::uint16_t>(port));
  // The range check covers the narrowing above: 70000 would be stored as 4464, but false is
  // returned and the callers drop the address.
  return port >= 0 && port <= 65535 && inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}
} // namespace

LinkConnection::~LinkConnection() { close(); }

bool LinkConnection::connect(const std::string& host, int port, Clock::time_point deadline) {
  sockaddr_in address;
  if (!toAddress(host, port, address) || port == 0) {
    lastError = "not an IPv4 address and port: " + host + ":" + std::to_string(port);
    return false;
  }
  for (;;) {
    // Each try gets a new socket, as POSIX leaves a socket's state unspecified after a failed
    // connect.
    closeFd(socketFd);
    socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) break;
    if (::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    lastError = std::strerror(errno);
    // Tested after the attempt, so one try is made even when the deadline has already passed.
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  closeFd(socketFd);
  lastError = "cannot connect to " + host + ":" + std::to_string(port) + ": " + lastError;
  return false;
}

bool LinkConnection::listen(const std::string& host, int port) {
  sockaddr_in address;
  if (!toAddress(host, port, address)) {
    lastError = "not an IPv4 address and port: " + host + ":" + std::to_string(port);
    return false;
  }
  closeFd(listener);
  listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  if (listener < 0 || ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0 ||
      ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener, 1) != 0) {
    // errno has to be read before closeFd(), whose close() may overwrite it.
    lastError = std::string("cannot listen: ") + std::strerror(errno);
    closeFd(listener);
    return false;
  }
  return true;
}

int LinkConnection::boundPort() const {
  sockaddr_in address;
  socklen_t size = sizeof(address);
  // Asks the kernel, which is what turns a requested port 0 into the real number; 0 here means no
  // listener.
  if (listener < 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.sin_port);
}

bool LinkConnection::accept(Clock::time_point deadline) {
  pollfd waiting{listener, POLLIN, 0};
  if (listener < 0 || ::poll(&waiting, 1, millisecondsLeft(deadline)) <= 0) {
    lastError = "no viewer connected in time";
    return false;
  }
  closeFd(socketFd);
  socketFd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (socketFd < 0) lastError = std::string("accept failed: ") + std::strerror(errno);
  return socketFd >= 0;
}

bool LinkConnection::sendAll(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < size) {
    // Waits for buffer space first, so a slow peer uses up the deadline here and not inside
    // send().
    pollfd writable{socketFd, POLLOUT, 0};
    if (socketFd < 0 || ::poll(&writable, 1, millisecondsLeft(deadline)) <= 0) {
      lastError = "the viewer took no more bytes in time";
      return false;
    }
    // MSG_DONTWAIT sends what fits and returns; MSG_NOSIGNAL turns a closed peer into an EPIPE
    // error instead of SIGPIPE.
    const ssize_t now = ::send(socketFd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (now < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (now < 0) {
      lastError = std::string("send failed: ") + std::strerror(errno);
      return false;
    }
    // A send may be partial: if 100 of 172 bytes go, the next round starts at data + 100 with 72
    // left.
    sent += static_cast<std::size_t>(now);
  }
  return true;
}

long LinkConnection::receive(std::uint8_t* data, std::size_t size) {
  ssize_t got;
  do got = ::recv(socketFd, data, size, 0);
  while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

void LinkConnection::closePeer() { closeFd(socketFd); }

void LinkConnection::close() {
  closeFd(socketFd);
  closeFd(listener);
}

} // namespace quarel_link
