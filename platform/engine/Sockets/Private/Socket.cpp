/*
 * Wraps one IPv4 descriptor in calls that return false or null on failure and leave the reason in
 * errno. Addresses stay in host byte order outside and are swapped only in ToNative and
 * FromNative. A descriptor of -1 marks a closed socket. On a non-blocking socket, Connect may
 * return before the outcome is known; Wait and then GetConnectionState give it.
 */
#include "Sockets.h"

#include "IPAddress.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
// The port is cut to 16 bits here, so callers check it with ValidPort first.
sockaddr_in ToNative(const FInternetAddr& Addr)
{
	sockaddr_in Native;
	std::memset(&Native, 0, sizeof(Native));
	Native.sin_family = AF_INET;
	uint32 Ip = 0;
	Addr.GetIp(Ip);
	Native.sin_addr.s_addr = htonl(Ip);
	Native.sin_port = htons(static_cast<uint16>(Addr.GetPort()));
	return Native;
}

void FromNative(const sockaddr_in& Native, FInternetAddr& OutAddr)
{
	OutAddr.SetIp(ntohl(Native.sin_addr.s_addr));
	OutAddr.SetPort(ntohs(Native.sin_port));
}

// Without this check 65536 would be cut to 0, which asks bind for any free port.
bool ValidPort(int32 Port)
{
	return Port >= 0 && Port <= 65535;
}
}

// Takes ownership of the descriptor: the destructor closes it.
FSocket::FSocket(int InDescriptor, ESocketType::Type InType, const FString& InDescription)
	: Descriptor(InDescriptor), SocketType(InType), Description(InDescription)
{
}

FSocket::~FSocket()
{
	Close();
}

bool FSocket::Close()
{
	if (Descriptor < 0) return false;
	const bool bClosed = ::close(Descriptor) == 0;
	// Cleared even when close reports an error, so the number, which the system may hand out
	// again, is not closed twice.
	Descriptor = -1;
	return bClosed;
}

bool FSocket::Bind(const FInternetAddr& Addr)
{
	if (!ValidPort(Addr.GetPort()))
	{
		// No system call has failed here, so errno is set by hand for callers who ask for the
		// reason.
		errno = EINVAL;
		return false;
	}
	const sockaddr_in Native = ToNative(Addr);
	return ::bind(Descriptor, reinterpret_cast<const sockaddr*>(&Native), sizeof(Native)) == 0;
}

bool FSocket::Connect(const FInternetAddr& Addr)
{
	if (!ValidPort(Addr.GetPort()))
	{
		errno = EINVAL;
		return false;
	}
	const sockaddr_in Native = ToNative(Addr);
	int Result;
	do Result = ::connect(Descriptor, reinterpret_cast<const sockaddr*>(&Native), sizeof(Native));
	while (Result != 0 && errno == EINTR);
	// EINPROGRESS means a non-blocking attempt has started, not that the peer has answered.
	return Result == 0 || errno == EINPROGRESS;
}

bool FSocket::Listen(int32 MaxBacklog)
{
	return ::listen(Descriptor, MaxBacklog) == 0;
}

bool FSocket::HasPendingConnection(bool& bHasPendingConnection)
{
	bHasPendingConnection = false;
	pollfd Poll{Descriptor, POLLIN, 0};
	const int Ready = ::poll(&Poll, 1, 0);
	if (Ready < 0) return false;
	// A listening socket polls as readable when a connection is waiting to be accepted.
	bHasPendingConnection = Ready > 0 && (Poll.revents & POLLIN);
	return true;
}

bool FSocket::HasPendingData(uint32& PendingDataSize)
{
	PendingDataSize = 0;
	int Available = 0;
	if (::ioctl(Descriptor, FIONREAD, &Available) != 0) return false;
	PendingDataSize = Available > 0 ? static_cast<uint32>(Available) : 0;
	// False means either nothing to read or a failed query.
	return PendingDataSize > 0;
}

FSocket* FSocket::Accept(const FString& InSocketDescription)
{
	FInternetAddr Ignored;
	return Accept(Ignored, InSocketDescription);
}

FSocket* FSocket::Accept(FInternetAddr& OutAddr, const FString& InSocketDescription)
{
	sockaddr_in Native;
	socklen_t Size = sizeof(Native);
	// On Linux the accepted socket does not inherit the listener's non-blocking mode. SOCK_CLOEXEC
	// closes it in programs started through exec.
	const int Accepted = ::accept4(Descriptor, reinterpret_cast<sockaddr*>(&Native), &Size, SOCK_CLOEXEC);
	if (Accepted < 0) return nullptr;
	FromNative(Native, OutAddr);
	// The caller owns the new socket.
	return new FSocket(Accepted, SocketType, InSocketDescription);
}

bool FSocket::Send(const uint8* Data, int32 Count, int32& BytesSent)
{
	BytesSent = 0;
	if (Count < 0) return false;
	ssize_t Sent;
	// May take fewer than Count bytes; callers go on from BytesSent. MSG_NOSIGNAL turns a broken
	// connection into an EPIPE error instead of a signal.
	do Sent = ::send(Descriptor, Data, static_cast<size_t>(Count), MSG_NOSIGNAL);
	while (Sent < 0 && errno == EINTR);
	if (Sent < 0) return false;
	BytesSent = static_cast<int32>(Sent);
	return true;
}

bool FSocket::Recv(uint8* Data, int32 BufferSize, int32& BytesRead)
{
	BytesRead = 0;
	if (BufferSize < 0) return false;
	ssize_t Read;
	do Read = ::recv(Descriptor, Data, static_cast<size_t>(BufferSize), 0);
	while (Read < 0 && errno == EINTR);
	if (Read < 0) return false;
	BytesRead = static_cast<int32>(Read);
	return true;
}

bool FSocket::Wait(ESocketWaitConditions::Type Condition, int32 WaitMs)
{
	short Events = 0;
	// Testing for "not the other one" makes WaitForReadOrWrite set both events.
	if (Condition != ESocketWaitConditions::WaitForWrite) Events |= POLLIN;
	if (Condition != ESocketWaitConditions::WaitForRead) Events |= POLLOUT;
	pollfd Poll{Descriptor, Events, 0};
	// poll takes a negative timeout as "wait forever", so it becomes 0 here.
	const int Ready = ::poll(&Poll, 1, WaitMs < 0 ? 0 : WaitMs);
	// A timeout and a failed or interrupted poll both give false.
	return Ready > 0;
}

ESocketConnectionState FSocket::GetConnectionState()
{
	if (Descriptor < 0) return SCS_NotConnected;
	sockaddr_in Peer;
	socklen_t Size = sizeof(Peer);
	if (::getpeername(Descriptor, reinterpret_cast<sockaddr*>(&Peer), &Size) != 0)
	{
		int Error = 0;
		socklen_t ErrorSize = sizeof(Error);
		::getsockopt(Descriptor, SOL_SOCKET, SO_ERROR, &Error, &ErrorSize);
		// With no peer, SO_ERROR separates a failed attempt from one still under way or never
		// made. Reading it clears it, so a refused connection is reported as an error once and as
		// not connected afterwards.
		return Error != 0 ? SCS_ConnectionError : SCS_NotConnected;
	}
	uint8 Byte = 0;
	// Peeking leaves the byte for the next Recv, and MSG_DONTWAIT keeps a blocking socket from
	// stalling here.
	const ssize_t Peeked = ::recv(Descriptor, &Byte, 1, MSG_PEEK | MSG_DONTWAIT);
	if (Peeked > 0) return SCS_Connected;
	if (Peeked == 0) return SCS_ConnectionError;
	// No data yet, or an interrupted call, says nothing against the connection; other errors do.
	return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? SCS_Connected : SCS_ConnectionError;
}

bool FSocket::GetAddress(FInternetAddr& OutAddr)
{
	sockaddr_in Native;
	socklen_t Size = sizeof(Native);
	if (::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Native), &Size) != 0) return false;
	FromNative(Native, OutAddr);
	return true;
}

bool FSocket::GetPeerAddress(FInternetAddr& OutAddr)
{
	sockaddr_in Native;
	socklen_t Size = sizeof(Native);
	if (::getpeername(Descriptor, reinterpret_cast<sockaddr*>(&Native), &Size) != 0) return false;
	FromNative(Native, OutAddr);
	return true;
}

int32 FSocket::GetPortNo()
{
	FInternetAddr Addr;
	// 0 also stands for failure. After binding to port 0 this gives the port the system chose.
	return GetAddress(Addr) ? Addr.GetPort() : 0;
}

bool FSocket::SetNonBlocking(bool bIsNonBlocking)
{
	const int Flags = ::fcntl(Descriptor, F_GETFL, 0);
	if (Flags < 0) return false;
	// Starts from the current flags so that only O_NONBLOCK changes.
	return ::fcntl(Descriptor, F_SETFL, bIsNonBlocking ? Flags | O_NONBLOCK : Flags & ~O_NONBLOCK) == 0;
}

bool FSocket::SetReuseAddr(bool bAllowReuse)
{
	const int Value = bAllowReuse ? 1 : 0;
	return ::setsockopt(Descriptor, SOL_SOCKET, SO_REUSEADDR, &Value, sizeof(Value)) == 0;
}

bool FSocket::SetSendBufferSize(int32 Size, int32& NewSize)
{
	// The kernel may adjust the request (Linux doubles it), so the size in force is read back into
	// NewSize.
	const bool bSet = ::setsockopt(Descriptor, SOL_SOCKET, SO_SNDBUF, &Size, sizeof(Size)) == 0;
	socklen_t Length = sizeof(NewSize);
	::getsockopt(Descriptor, SOL_SOCKET, SO_SNDBUF, &NewSize, &Length);
	return bSet;
}

bool FSocket::SetReceiveBufferSize(int32 Size, int32& NewSize)
{
	const bool bSet = ::setsockopt(Descriptor, SOL_SOCKET, SO_RCVBUF, &Size, sizeof(Size)) == 0;
	socklen_t Length = sizeof(NewSize);
	::getsockopt(Descriptor, SOL_SOCKET, SO_RCVBUF, &NewSize, &Length);
	return bSet;
}
