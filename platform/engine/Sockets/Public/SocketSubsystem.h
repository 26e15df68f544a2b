#pragma once

// ISocketSubsystem: makes and destroys sockets and addresses. There is one
// subsystem, over BSD sockets; every call may come from any thread.

#include "CoreMinimal.h"
#include "IPAddress.h"

class FSocket;

class ISocketSubsystem
{
public:
	// The platform's subsystem; the name is accepted for source compatibility.
	static ISocketSubsystem* Get(const FName& SubsystemName = NAME_None);

	// A TCP socket for NAME_Stream (unless bForceUDP), else UDP; blocking; null on failure.
	FSocket* CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP = false);
	void DestroySocket(FSocket* Socket);
	TSharedRef<FInternetAddr> CreateInternetAddr(uint32 Address = 0, uint32 Port = 0);
	// errno of the calling thread's last failed socket call.
	int32 GetLastErrorCode() const;
};
