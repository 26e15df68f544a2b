#pragma once

// FTcpSocketBuilder: a TCP socket set up in one expression,
//   FTcpSocketBuilder("Name").AsBlocking().BoundToAddress(A).BoundToPort(P).Listening(1).Build();
// Options are applied in a fixed order (blocking mode, reuse, buffers,
// bind, listen); Build returns null (and closes the socket) when one fails.

#include "CoreMinimal.h"
#include "IPv4Address.h"

class FSocket;

class FTcpSocketBuilder
{
public:
	explicit FTcpSocketBuilder(const FString& InDescription) : Description(InDescription) {}

	FTcpSocketBuilder& AsBlocking()
	{
		bBlocking = true;
		return *this;
	}
	FTcpSocketBuilder& AsReusable()
	{
		bReusable = true;
		return *this;
	}
	FTcpSocketBuilder& BoundToAddress(const FIPv4Address& Address)
	{
		BoundAddress = Address;
		bBound = true;
		return *this;
	}
	FTcpSocketBuilder& BoundToPort(int32 Port)
	{
		BoundPort = Port;
		bBound = true;
		return *this;
	}
	FTcpSocketBuilder& WithSendBufferSize(int32 SizeInBytes)
	{
		SendBufferSize = SizeInBytes;
		return *this;
	}
	FTcpSocketBuilder& WithReceiveBufferSize(int32 SizeInBytes)
	{
		ReceiveBufferSize = SizeInBytes;
		return *this;
	}
	FTcpSocketBuilder& Listening(int32 MaxBacklog)
	{
		ListenBacklog = MaxBacklog;
		bListen = true;
		return *this;
	}

	FSocket* Build() const;

private:
	FString Description;
	bool bBlocking = false;
	bool bReusable = false;
	bool bBound = false;
	bool bListen = false;
	FIPv4Address BoundAddress = FIPv4Address::Any;
	int32 BoundPort = 0;
	int32 SendBufferSize = 0;
	int32 ReceiveBufferSize = 0;
	int32 ListenBacklog = 0;
};
