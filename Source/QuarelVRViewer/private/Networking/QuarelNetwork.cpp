/*
 * Runs one TCP link on its own thread, as server or client, and hands parsed commands to the game
 * thread. A start call prepares the socket and mode before the thread exists; Run then ticks until
 * the stop counter leaves 1. Each tick moves at most one frame from the receive buffer through the
 * frame reader and the command factory into the queue, or holds the command while the queue is
 * full. The game thread drains the queue and wakes the network thread, and StopNetwork joins the
 * thread before it touches the sockets.
 */
#include "Networking/QuarelNetwork.h"

#include "HAL/RunnableThread.h"
#include "IPAddress.h"
#include "IPv4Address.h"
#include "Networking/QuarelLinkAddress.h"
#include "Networking/QuarelNetworkCommandFactory.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "TcpSocketBuilder.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace
{
// Sets the caller's pointer to null, so a second call on the same socket does nothing.
void DestroySocket(FSocket*& Socket)
{
	if (!Socket) return;
	Socket->Close();
	ISocketSubsystem::Get()->DestroySocket(Socket);
	Socket = nullptr;
}

FString Endpoint(const FString& Address, int32 Port)
{
	return FString::Printf(TEXT("%s:%d"), *Address, Port);
}

// A name on the game thread waits this long for the system's lookup.
constexpr int32 StartLookupMs = 5000;

void RaiseTo(std::atomic<int64>& Maximum, int64 Value)
{
	int64 Seen = Maximum.load();
	// A failed exchange reloads Seen, so the loop ends once the value is stored or another thread
	// has stored one at least as high.
	while (Value > Seen && !Maximum.compare_exchange_weak(Seen, Value))
	{
	}
}
}

// The thread is joined first, so nothing can be added to the queue while it is emptied.
FQuarelNetwork::~FQuarelNetwork()
{
	StopNetwork();
	CommandQueue.Empty();
}

bool FQuarelNetwork::StartAsTCPServer(const FString& Description, const FString& InAddress, int32 InPort)
{
	// Only a link that is still running refuses a new start; one that was asked to stop gets past
	// this and is collected by StopNetwork below.
	if (Mode != 0 && IsRunning()) return false;
	if (InPort < 0 || InPort > 65535) return false;
	uint32 Resolved = 0;
	FString Problem;
	const auto LookupDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartLookupMs);
	if (QuarelLinkAddress::Resolve(InAddress, Resolved, Problem, [&] { return std::chrono::steady_clock::now() < LookupDeadline; }) !=
		QuarelLinkAddress::ELookup::Found)
	{
		// Reaching the deadline gives Stopped, which leaves Problem empty.
		if (Problem.IsEmpty()) Problem = FString::Printf(TEXT("looking up \"%s\" took too long"), *InAddress);
		QuarelLinkAddress::Report(
			FString::Printf(TEXT("cannot listen on %s: %s; the viewer runs without the live link"), *Endpoint(InAddress, InPort), *Problem));
		return false;
	}
	const FIPv4Address Parsed(Resolved);
	// A thread that was asked to stop but not yet collected goes first, with its sockets.
	StopNetwork();
	// Reusable, so that a reopened level or a restarted viewer binds the port despite TIME_WAIT.
	FSocket* Socket = FTcpSocketBuilder(Description)
						  .AsBlocking()
						  .AsReusable()
						  .BoundToAddress(Parsed)
						  .BoundToPort(InPort)
						  .WithSendBufferSize(BufferSize)
						  .WithReceiveBufferSize(BufferSize)
						  .Listening(1)
						  .Build();
	if (!Socket)
	{
		const int32 Error = ISocketSubsystem::Get()->GetLastErrorCode();
		QuarelLinkAddress::Report(FString::Printf(TEXT("cannot listen on %s: %s; the viewer runs without the live link"),
			*Endpoint(InAddress, InPort), UTF8_TO_TCHAR(std::strerror(Error))));
		return false;
	}
	ListenSocket = Socket;
	Address = InAddress;
	Port = InPort;
	Mode = 1;
	// Set before the thread starts, since the thread reads it without a lock.
	bAcceptAnyPeer = !Parsed.IsLoopbackAddress();
	return StartThread();
}

bool FQuarelNetwork::StartAsTCPClient(const FString& Description, const FString& Host, int32 InPort)
{
	if (Mode != 0 && IsRunning()) return false;
	if (Host.IsEmpty() || InPort < 1 || InPort > 65535) return false;
	StopNetwork();
	// Made here so that a failure to create it reaches the caller; the first connection attempt
	// then uses this socket.
	FSocket* Socket = NewClientSocket(Description);
	if (!Socket) return false;
	ConnectionSocket = Socket;
	Address = Host;
	Port = InPort;
	Mode = 2;
	bToldLookupProblem = false;
	bNeverConnects = false;
	return StartThread();
}

FSocket* FQuarelNetwork::NewClientSocket(const FString& Description) const
{
	FSocket* Socket = ISocketSubsystem::Get()->CreateSocket(NAME_Stream, Description, false);
	if (!Socket) return nullptr;
	int32 NewSize = 0;
	Socket->SetSendBufferSize(BufferSize, NewSize);
	Socket->SetReceiveBufferSize(BufferSize, NewSize);
	EnableKeepAlive(*Socket, KeepAlive);
	return Socket;
}

bool FQuarelNetwork::StartThread()
{
	// The counter must be exactly 1 before the thread is created, or Run would end at once.
	// Resetting Wake clears a trigger left from an earlier stop.
	StopCounter.Reset();
	StopCounter.Increment();
	Wake.Reset();
	Thread = FRunnableThread::Create(this, TEXT("QuarelNetwork"), 0, TPri_Normal, ~uint64(0));
	if (Thread) return true;
	// Without its thread the object is not started: sockets go, mode 0.
	StopNetwork();
	return false;
}

void FQuarelNetwork::Stop()
{
	// The counter changes before the wake-up, so a woken thread already sees the stop. Exit calls
	// this too; further increments do no harm, because any value but 1 means stopped.
	StopCounter.Increment();
	Wake.Trigger();
}

void FQuarelNetwork::StopNetwork()
{
	if (Thread)
	{
		Stop();
		// The thread uses the sockets, reader and buffer without a lock, so it must have ended
		// before they are cleared below. Commands already queued stay available to
		// GetPendingCommands, while a held one is dropped.
		Thread->WaitForCompletion();
		delete Thread;
		Thread = nullptr;
	}
	DestroySocket(ListenSocket);
	DestroySocket(ConnectionSocket);
	Mode = 0;
	Reader.Reset();
	ReceiveStart = ReceiveEnd = 0;
	HeldCommand = nullptr;
	HeldBytes = 0;
}

int32 FQuarelNetwork::GetListenPort() const
{
	return ListenSocket ? ListenSocket->GetPortNo() : 0;
}

bool FQuarelNetwork::IsPeerAllowed(const FInternetAddr& Peer, bool bInAcceptAnyPeer)
{
	return bInAcceptAnyPeer || Peer.IsLoopback();
}

void FQuarelNetwork::GetPendingCommands(TArray<TSharedPtr<IQuarelNetworkCommand>>& Out)
{
	// The count is read once, so commands that arrive during the call wait for the next one and a
	// busy host cannot keep this loop going.
	const int32 Count = PendingCount.GetValue();
	Out.Empty();
	for (int32 Taken = 0; Taken < Count; ++Taken)
	{
		FQueuedCommand Item;
		// TryQueue raises the count before it enqueues, so the queue can be empty for a moment
		// although the count is not. That command stays counted for the next call.
		if (!CommandQueue.Dequeue(Item)) break;
		PendingCount.Decrement();
		PendingBytes -= Item.Bytes;
		Out.Add(std::move(Item.Command));
	}
	// The network thread may be waiting with a held command for the space just made.
	if (Count > 0) Wake.Trigger();
}

uint32 FQuarelNetwork::Run()
{
	if (Mode == 2)
	{
		while (IsRunning() && !ConnectedTo()) PauseFor(RetryMs);
	}
	while (IsRunning())
	{
		if (Mode == 1)
			TickServer();
		else
			TickClient();
	}
	return 0;
}

void FQuarelNetwork::PauseFor(int32 Milliseconds)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
	// Wake is also triggered when the queue is drained, so an early wake-up goes back to waiting
	// for the time left. Less than a whole millisecond left rounds down to 0 and ends the pause.
	while (IsRunning())
	{
		const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count();
		if (Left <= 0) return;
		Wake.Wait(static_cast<uint32>(Left));
	}
}

// Makes one connection attempt and returns true once ConnectionSocket is connected, in blocking
// mode, with an empty reader and buffer. The caller does the pausing between attempts.
bool FQuarelNetwork::ConnectedTo()
{
	// The thread stays alive and keeps pausing between these quick returns until it is stopped.
	if (bNeverConnects) return false;
	uint32 Resolved = 0;
	FString Problem;
	switch (QuarelLinkAddress::Resolve(Address, Resolved, Problem, [this] { return IsRunning(); }))
	{
	case QuarelLinkAddress::ELookup::Stopped:
		return false;
	case QuarelLinkAddress::ELookup::NotFound:
		++Counters.FailedLookups;
		++Counters.FailedConnects;
		if (!bToldLookupProblem) QuarelLinkAddress::Report(FString::Printf(TEXT("%s; trying again every %.1f s"), *Problem, RetryMs / 1000.0));
		bToldLookupProblem = true;
		return false;
	case QuarelLinkAddress::ELookup::Never:
		++Counters.FailedLookups;
		++Counters.FailedConnects;
		QuarelLinkAddress::Report(FString::Printf(TEXT("%s; the live link stops trying"), *Problem));
		bNeverConnects = true;
		return false;
	case QuarelLinkAddress::ELookup::Found:
		break;
	}
	// Empty after a failed attempt or a lost connection; on the first attempt it still holds the
	// socket made at the start.
	if (!ConnectionSocket) ConnectionSocket = NewClientSocket(TEXT("QuarelClientSocket"));
	if (!ConnectionSocket) return false;
	TSharedRef<FInternetAddr> Host = ISocketSubsystem::Get()->CreateInternetAddr();
	Host->SetIp(Resolved);
	Host->SetPort(Port);
	// Connect without blocking and wait in short steps, so a stop is seen at once.
	bool bConnected = false;
	bool bAnswered = false;
	if (ConnectionSocket->SetNonBlocking(true) && ConnectionSocket->Connect(*Host))
	{
		// At most 5000 / 50 = 100 steps, each followed by a look at the stop counter.
		for (int32 Waited = 0; Waited < ConnectTimeoutMs && IsRunning(); Waited += PollMs)
		{
			// A refused connection also ends this wait, so an answer alone is not success: the
			// connection state below decides that, and bAnswered only picks the message.
			bAnswered = ConnectionSocket->Wait(ESocketWaitConditions::WaitForWrite, PollMs);
			if (bAnswered) break;
		}
		bConnected = ConnectionSocket->GetConnectionState() == SCS_Connected && ConnectionSocket->SetNonBlocking(false);
	}
	if (!bConnected)
	{
		// A socket whose attempt failed is not tried again.
		DestroySocket(ConnectionSocket);
		++Counters.FailedConnects;
		if (!bToldConnectProblem && IsRunning())
		{
			QuarelLinkAddress::Report(FString::Printf(TEXT("the host %s %s; trying again every %.1f s"), *Endpoint(Address, Port),
				bAnswered ? TEXT("refused the connection (nothing listens on that port)") : TEXT("did not answer"), RetryMs / 1000.0));
			bToldConnectProblem = true;
		}
		return false;
	}
	bToldConnectProblem = false;
	++Counters.Connections;
	// Bytes left from an earlier connection would shift the frame boundaries of this one.
	Reader.Reset();
	ReceiveStart = ReceiveEnd = 0;
	return true;
}

void FQuarelNetwork::TickServer()
{
	// Accepting comes before reading on each tick, so a newer peer can take over even while the
	// present one keeps sending or a command is held.
	AcceptPending();
	if (ConnectionSocket)
		ReadAndQueue();
	else if (ListenSocket)
		ListenSocket->Wait(ESocketWaitConditions::WaitForRead, PollMs);
	else
		PauseFor(PollMs);
}

void FQuarelNetwork::AcceptPending()
{
	bool bPending = false;
	if (!ListenSocket || !ListenSocket->HasPendingConnection(bPending) || !bPending) return;
	TSharedRef<FInternetAddr> Peer = ISocketSubsystem::Get()->CreateInternetAddr();
	FSocket* Accepted = ListenSocket->Accept(*Peer, TEXT("AcceptedClient"));
	if (!Accepted) return;
	// Checked before the present connection is touched, so a refused peer cannot displace it.
	if (!IsPeerAllowed(*Peer, bAcceptAnyPeer))
	{
		DestroySocket(Accepted);
		++Counters.RefusedPeers;
		return;
	}
	EnableKeepAlive(*Accepted, KeepAlive);
	if (ConnectionSocket)
	{
		++Counters.ReplacedConnections;
		// Also clears the reader and buffer, so the new peer's first byte is read as the start of
		// a frame.
		DropConnection();
	}
	ConnectionSocket = Accepted;
	++Counters.Connections;
}

void FQuarelNetwork::TickClient()
{
	if (ConnectionSocket)
	{
		ReadAndQueue();
		return;
	}
	PauseFor(RetryMs);
	// The pause may have ended because of a stop, and then no new attempt is begun.
	if (IsRunning()) ConnectedTo();
}

void FQuarelNetwork::ReadAndQueue()
{
	// A parsed command waits for queue space before anything more is read.
	if (HeldCommand.IsValid())
	{
		// The wait ends early when the game thread drains the queue; otherwise the next tick tries
		// again after PollMs.
		if (!TryQueue(HeldCommand, HeldBytes)) Wake.Wait(PollMs);
		return;
	}
	TArray<uint8> Message;
	switch (ReadData(Message))
	{
	case EReadResult::Nothing:
		return;
	case EReadResult::Lost:
		DropConnection();
		return;
	case EReadResult::Frame:
		break;
	}
	TSharedPtr<IQuarelNetworkCommand> Command = FQuarelNetworkCommandFactory::Get()->CreateCommandFromMessage(Message);
	if (!Command.IsValid())
	{
		// The frame was cut at its proper end, so the stream is still aligned and the connection
		// is kept.
		++Counters.RefusedFrames;
		return;
	}
	if (!TryQueue(Command, Message.Num()))
	{
		HeldCommand = std::move(Command);
		HeldBytes = Message.Num();
	}
}

FQuarelNetwork::EReadResult FQuarelNetwork::ReadData(TArray<uint8>& Out)
{
	if (!ConnectionSocket) return EReadResult::Nothing;
	Out.Empty();
	// Receives only when the buffer is used up, because one receive can bring several frames. With
	// two 50-byte frames in 100 bytes, the first call takes bytes 0 to 49 and the next takes the
	// rest without touching the socket.
	if (ReceiveStart == ReceiveEnd)
	{
		if (!ConnectionSocket->Wait(ESocketWaitConditions::WaitForRead, PollMs)) return EReadResult::Nothing;
		int32 Read = 0;
		if (!ConnectionSocket->Recv(ReceiveBuffer, BufferSize, Read))
		{
			if (ISocketSubsystem::Get()->GetLastErrorCode() == ETIMEDOUT)
			{
				++Counters.SilentPeers;
				QuarelLinkAddress::Report(Mode == 2
						? FString::Printf(TEXT("the host %s stopped answering keepalive probes; connecting again"), *Endpoint(Address, Port))
						: FString(TEXT("the connected host stopped answering keepalive probes; the connection is dropped")));
			}
			else
				++Counters.ReceiveErrors;
			return EReadResult::Lost;
		}
		// The socket was readable yet gave no bytes: the peer has closed its side.
		if (Read == 0)
		{
			++Counters.PeerClosed;
			return EReadResult::Lost;
		}
		ReceiveStart = 0;
		ReceiveEnd = Read;
	}
	int32 Consumed = 0;
	const FQuarelFrameReader::EStatus Status = Reader.Consume(ReceiveBuffer + ReceiveStart, ReceiveEnd - ReceiveStart, Consumed);
	ReceiveStart += Consumed;
	switch (Status)
	{
	case FQuarelFrameReader::EStatus::Frame:
		Out = Reader.TakeFrame();
		return EReadResult::Frame;
	case FQuarelFrameReader::EStatus::BadLength:
		++Counters.BadLengths;
		// Cleared before the connection is dropped, so that DropConnection does not count the same
		// frame as truncated as well.
		Reader.Reset();
		return EReadResult::Lost;
	case FQuarelFrameReader::EStatus::NeedMore:
		break;
	}
	return EReadResult::Nothing;
}

bool FQuarelNetwork::TryQueue(TSharedPtr<IQuarelNetworkCommand>& Command, int32 Bytes)
{
	const int32 Pending = PendingCount.GetValue();
	// With 60 MiB pending, a frame of 4 MiB still fits and one of 5 MiB has to wait. Checking and
	// adding need no common lock, because only this thread adds and the game thread can only make
	// more room. On refusal Command is left as it was, so the caller can hold it.
	if (Pending > 0 && (Pending >= MaxPendingCommands || PendingBytes.load() + Bytes > MaxPendingBytes)) return false;
	// Both totals rise before the command becomes visible, so the game thread cannot subtract what
	// was not yet added.
	PendingBytes += Bytes;
	RaiseTo(Counters.MaxPendingCommands, PendingCount.Increment());
	// Handed over whole: this thread keeps no reference to a queued command.
	CommandQueue.Enqueue(FQueuedCommand{std::move(Command), Bytes});
	Command = nullptr;
	++Counters.QueuedCommands;
	return true;
}

void FQuarelNetwork::DropConnection()
{
	// Has to be asked before the reader is reset, which forgets the partial frame. A held command
	// is not touched and is still queued later.
	if (Reader.HasPartialFrame()) ++Counters.TruncatedFrames;
	DestroySocket(ConnectionSocket);
	Reader.Reset();
	ReceiveStart = ReceiveEnd = 0;
}
