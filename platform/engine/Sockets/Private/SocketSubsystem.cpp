/*
 * Creates IPv4 sockets on the heap for callers, who give them back through DestroySocket, and
 * exposes errno as the error code.
 */
#include "SocketSubsystem.h"

#include "Sockets.h"

#include <sys/socket.h>

#include <cerrno>

const FName& NameStream()
{
	// Built on first use, so it is ready even for code running during static initialisation.
	static const FName Name(TEXT("Stream"));
	return Name;
}

ISocketSubsystem* ISocketSubsystem::Get(const FName& /*SubsystemName*/)
{
	static ISocketSubsystem Subsystem;
	return &Subsystem;
}

FSocket* ISocketSubsystem::CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP)
{
	const bool bStream = SocketType == NAME_Stream && !bForceUDP;
	const int Descriptor = ::socket(AF_INET, (bStream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
	if (Descriptor < 0) return nullptr;
	return new FSocket(Descriptor, bStream ? ESocketType::SOCKTYPE_Streaming : ESocketType::SOCKTYPE_Datagram, SocketDescription);
}

void ISocketSubsystem::DestroySocket(FSocket* Socket)
{
	delete Socket;
}

TSharedRef<FInternetAddr> ISocketSubsystem::CreateInternetAddr(uint32 Address, uint32 Port)
{
	return MakeShared<FInternetAddr>(Address, static_cast<int32>(Port));
}

int32 ISocketSubsystem::GetLastErrorCode() const
{
	// Read it right after the failure: a later system call may overwrite errno.
	return errno;
}
