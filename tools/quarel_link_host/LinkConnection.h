#pragma once

// The host's end of the live link over plain POSIX sockets, IPv4 only.
// Every wait is bounded by a deadline; nothing raises SIGPIPE.

#include <chrono>
#include <cstdint>
#include <string>

namespace quarel_link {

using Clock = std::chrono::steady_clock;

class LinkConnection {
public:
  LinkConnection() = default;
  ~LinkConnection();
  LinkConnection(const LinkConnection&) = delete;
  LinkConnection& operator=(const LinkConnection&) = delete;

  // Connects to host:port, trying again every 100 ms until the viewer
  // listens or the deadline passes.
  bool connect(const std::string& host, int port, Clock::time_point deadline);
  // Listens on address:port (0: any free port, see boundPort) for one peer.
  bool listen(const std::string& address, int port);
  int boundPort() const;
  bool accept(Clock::time_point deadline);
  // All bytes, or false when the connection fails or the deadline passes.
  bool sendAll(const std::uint8_t* data, std::size_t size, Clock::time_point deadline);
  // Blocking receive from the peer: bytes read, 0 when it closed, -1 on error.
  long receive(std::uint8_t* data, std::size_t size);
  // Ends the connection to the peer; a listener keeps listening.
  void closePeer();
  void close();
  const std::string& error() const { return lastError; }

private:
  int listener = -1;
  int socketFd = -1;
  std::string lastError;
};

} // namespace quarel_link
