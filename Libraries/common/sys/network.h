#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace zelvin {
namespace network {

struct opaque_socket_t {};

// A TCP connection (or listening socket) with 64 KiB input and output
// buffers: small writes are gathered until flush() or a full buffer.
struct buffered_socket_t : opaque_socket_t {
  explicit buffered_socket_t(int fd);
  ~buffered_socket_t();
  buffered_socket_t(const buffered_socket_t&) = delete;
  buffered_socket_t& operator=(const buffered_socket_t&) = delete;

  int fd;
  char* ibuf;
  size_t isize;
  size_t istart; // next byte to hand out
  size_t iend;   // end of the received bytes
  char* obuf;
  size_t osize;
  size_t oend; // end of the bytes waiting to be sent
};

// Thrown by read when the peer has closed the connection.
class Disconnect : public std::exception {
public:
  const char* what() const noexcept override { return "network disconnect"; }
};

opaque_socket_t* connect(const char* host, unsigned short port);
opaque_socket_t* bind(unsigned short port);       // a listening socket
opaque_socket_t* listen(opaque_socket_t* server); // accepts one connection
void read(opaque_socket_t* socket, void* data, size_t bytes);
void write(opaque_socket_t* socket, const void* data, size_t bytes);
void flush(opaque_socket_t* socket);
void close(opaque_socket_t* socket); // shuts down and frees the socket

// Values travel in the machine's byte order; strings as an int32 length
// and their bytes.
bool read_bool(opaque_socket_t* socket);
char read_char(opaque_socket_t* socket);
int read_int(opaque_socket_t* socket);
float read_float(opaque_socket_t* socket);
std::string read_string(opaque_socket_t* socket);

void write(opaque_socket_t* socket, bool value);
void write(opaque_socket_t* socket, char value);
void write(opaque_socket_t* socket, int value);
void write(opaque_socket_t* socket, float value);
void write(opaque_socket_t* socket, const std::string& value);
// A string literal would otherwise silently pick the bool overload.
void write(opaque_socket_t* socket, const char* value) = delete;

} // namespace network
} // namespace zelvin
