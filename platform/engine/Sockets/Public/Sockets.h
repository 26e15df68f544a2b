#pragma once

// FSocket: one BSD socket (IPv4). Calls return false on failure; the
// reason is ISocketSubsystem::GetLastErrorCode of the calling thread.
// Sends never raise SIGPIPE. Close is idempotent; destruction closes.

#include "CoreMinimal.h"
#include "SocketTypes.h"

class FInternetAddr;

class FSocket
{
public:
	FSocket(int InDescriptor, ESocketType::Type InType, const FString& InDescription);
	~FSocket();
	FSocket(const FSocket&) = delete;
	FSocket& operator=(const FSocket&) = delete;

	bool Close();
	bool Bind(const FInternetAddr& Addr);
	// Blocking: waits for the peer's answer. Non-blocking: true once the
	// attempt is under way; Wait(WaitForWrite) then GetConnectionState tell the outcome.
	bool Connect(const FInternetAddr& Addr);
	bool Listen(int32 MaxBacklog);
	// Does not wait.
	bool HasPendingConnection(bool& bHasPendingConnection);
	// Bytes readable now, without waiting.
	bool HasPendingData(uint32& PendingDataSize);
	// Null when the accept fails.
	FSocket* Accept(const FString& InSocketDescription);
	FSocket* Accept(FInternetAddr& OutAddr, const FString& InSocketDescription);
	bool Send(const uint8* Data, int32 Count, int32& BytesSent);
	// BytesRead 0 with true: the peer closed the connection.
	bool Recv(uint8* Data, int32 BufferSize, int32& BytesRead);
	// Waits at most WaitMs milliseconds for the condition (an error or a
	// closed peer also ends the wait); true when the socket is ready.
	bool Wait(ESocketWaitConditions::Type Condition, int32 WaitMs);
	// Connected while bytes remain to be read, even after the peer closed:
	// the close shows only once those bytes are read.
	ESocketConnectionState GetConnectionState();
	bool GetAddress(FInternetAddr& OutAddr);
	bool GetPeerAddress(FInternetAddr& OutAddr);
	int32 GetPortNo();
	bool SetNonBlocking(bool bIsNonBlocking = true);
	// SO_REUSEADDR: a port in TIME_WAIT can be bound again.
	bool SetReuseAddr(bool bAllowReuse = true);
	bool SetSendBufferSize(int32 Size, int32& NewSize);
	bool SetReceiveBufferSize(int32 Size, int32& NewSize);

	int GetNativeDescriptor() const { return Descriptor; }

private:
	int Descriptor;
	ESocketType::Type SocketType;
	FString Description;
};
