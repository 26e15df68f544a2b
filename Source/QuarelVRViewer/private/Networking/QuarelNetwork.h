#pragma once

// The live-link network object: owns the sockets and the thread
// "QuarelNetwork", which reads frames, parses them through the command
// registry and queues the commands for the game thread.
//
// Server mode listens and keeps one connection (a newer peer replaces it);
// on a loopback address only loopback peers (127.0.0.0/8) are kept, on any
// other address any peer. Client mode connects to the host and, after a
// loss, connects again with a fresh socket every RetryMs. Addresses are
// dotted IPv4 addresses or host names, looked up at each attempt. Every
// connection has TCP keepalive (QuarelLinkKeepAlive.h), so a peer that went
// silent without closing ends it, and a client then connects again.
//
// The queue is bounded (MaxPendingCommands commands, MaxPendingBytes of
// frames; an empty queue takes any frame): when it is full the thread stops
// reading and TCP flow control holds the host back. Every wait of the
// thread is at most PollMs or RetryMs and looks at the stop counter, so
// StopNetwork returns promptly whatever the peer does.

#include "Containers/Queue.h"
#include "CoreMinimal.h"
#include "HAL/Event.h"
#include "HAL/Runnable.h"
#include "HAL/ThreadSafeCounter.h"
#include "Networking/QuarelFrameReader.h"
#include "Networking/QuarelLinkKeepAlive.h"
#include "Networking/QuarelNetworkCommand.h"
#include "Networking/QuarelNetworkCounters.h"

#include <atomic>

class FInternetAddr;
class FRunnableThread;
class FSocket;

class FQuarelNetwork : public FRunnable
{
public:
	static constexpr int32 BufferSize = 16384;
	static constexpr int32 MaxPendingCommands = 4096;
	static constexpr int64 MaxPendingBytes = 64 * 1024 * 1024;
	static constexpr int32 PollMs = 50;
	static constexpr int32 RetryMs = 500;
	static constexpr int32 ConnectTimeoutMs = 5000;

	FQuarelNetwork() = default;
	~FQuarelNetwork() override;
	FQuarelNetwork(const FQuarelNetwork&) = delete;
	FQuarelNetwork& operator=(const FQuarelNetwork&) = delete;

	// An address (or host name) and a port 0-65535 (0: any free port). A
	// server that cannot listen says why on standard error.
	bool StartAsTCPServer(const FString& Description, const FString& InAddress, int32 InPort);
	// A host (address or name) and a port 1-65535; the thread makes the
	// connection, looking the name up at each attempt (a name that is not
	// known is told once on standard error, and tried again).
	bool StartAsTCPClient(const FString& Description, const FString& Host, int32 InPort);
	// For the connections made after the next start.
	void SetKeepAlive(const FQuarelKeepAlive& InKeepAlive) { KeepAlive = InKeepAlive; }
	void StopNetwork();
	// Game thread: replaces Out with the commands queued when the call began, in arrival order.
	void GetPendingCommands(TArray<TSharedPtr<IQuarelNetworkCommand>>& Out);

	uint32 Run() override;
	void Stop() override;
	void Exit() override { Stop(); }

	// 0 not started, 1 server, 2 client.
	int32 GetMode() const { return Mode; }
	const FString& GetAddress() const { return Address; }
	int32 GetPort() const { return Port; }
	// The port the server listens on (the chosen one when started with 0).
	int32 GetListenPort() const;
	FQuarelNetworkCounters GetCounters() const { return Counters.Snapshot(); }
	// Whether a server keeps a peer at that address.
	static bool IsPeerAllowed(const FInternetAddr& Peer, bool bAcceptAnyPeer);

private:
	enum class EReadResult
	{
		Nothing,
		Frame,
		Lost
	};

	bool IsRunning() const { return StopCounter.GetValue() == 1; }
	bool StartThread();
	bool ConnectedTo();
	void TickServer();
	void TickClient();
	EReadResult ReadData(TArray<uint8>& Out);
	void ReadAndQueue();
	bool TryQueue(TSharedPtr<IQuarelNetworkCommand>& Command, int32 Bytes);
	void AcceptPending();
	void DropConnection();
	FSocket* NewClientSocket(const FString& Description) const;
	// Returns early when stopped.
	void PauseFor(int32 Milliseconds);

	struct FQueuedCommand
	{
		TSharedPtr<IQuarelNetworkCommand> Command;
		int32 Bytes = 0;
	};

	FSocket* ListenSocket = nullptr;
	FSocket* ConnectionSocket = nullptr;
	int32 Mode = 0;
	TQueue<FQueuedCommand> CommandQueue;
	FThreadSafeCounter PendingCount;
	FRunnableThread* Thread = nullptr;
	FThreadSafeCounter StopCounter;
	FString Address;
	int32 Port = 0;

	// Shared with the game thread: bytes of the queued frames, and the wake-up
	// for queue space and stop requests.
	std::atomic<int64> PendingBytes{0};
	FEvent Wake{false};
	FQuarelNetworkCounterSet Counters;
	FQuarelKeepAlive KeepAlive;
	// Network thread only.
	bool bAcceptAnyPeer = false;
	bool bToldLookupProblem = false;
	// A host that refuses or does not answer is told once, until a connection is made.
	bool bToldConnectProblem = false;
	bool bNeverConnects = false; // the host can never be an address: no attempt is made again
	FQuarelFrameReader Reader;
	uint8 ReceiveBuffer[BufferSize] = {};
	int32 ReceiveStart = 0;
	int32 ReceiveEnd = 0;
	TSharedPtr<IQuarelNetworkCommand> HeldCommand;
	int32 HeldBytes = 0;
};
