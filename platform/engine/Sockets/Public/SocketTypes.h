#pragma once

// Socket kinds, connection states and wait conditions of the socket layer.

#include "CoreMinimal.h"

namespace ESocketType
{
enum Type
{
	SOCKTYPE_Unknown,
	SOCKTYPE_Datagram,
	SOCKTYPE_Streaming
};
}

enum ESocketConnectionState
{
	SCS_NotConnected,
	SCS_Connected,
	SCS_ConnectionError
};

namespace ESocketWaitConditions
{
enum Type
{
	WaitForRead,
	WaitForWrite,
	WaitForReadOrWrite
};
}

// The socket type name CreateSocket takes for TCP ("Stream"); any other name makes UDP.
const FName& NameStream();
#define NAME_Stream NameStream()
