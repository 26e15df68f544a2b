/*
 * Checks address parsing and stream sockets against the system's real loopback interface. Most
 * socket tests begin with an FPair, which listens on a port chosen by the system, connects a
 * client and accepts it, all on one thread. Each such test first asserts that both ends exist,
 * because the pair leaves them null when a step fails. Sockets are held by owning pointers, so
 * resetting one or leaving a scope closes that end, and several tests use this to stage a peer's
 * close or free a port.
 */
#include "IPAddress.h"
#include "IPv4Address.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "TcpSocketBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Lets gtest print an FString in a failure message.
inline std::ostream& operator<<(std::ostream& Out, const FString& Text)
{
	return Out << TCHAR_TO_UTF8(*Text);
}

namespace
{
// Limit for waits that should succeed, so a broken connection ends in a failed test and not in a
// hang.
constexpr int32 WaitMs = 5000;

// Sockets go back to the subsystem that made them, not to delete. A null pointer never reaches the
// deleter.
struct FSocketDeleter
{
	void operator()(FSocket* Socket) const { ISocketSubsystem::Get()->DestroySocket(Socket); }
};
using FSocketPtr = std::unique_ptr<FSocket, FSocketDeleter>;

// Port 0 asks the system for any free port, which callers read back with GetPortNo. The result is
// null when the builder fails, for instance because the port is taken.
FSocketPtr ListenOnLoopback(int32 Port = 0, bool bReusable = true)
{
	FTcpSocketBuilder Builder(TEXT("Listener"));
	Builder.AsBlocking().BoundToAddress(FIPv4Address::InternalLoopback).BoundToPort(Port).Listening(1);
	if (bReusable) Builder.AsReusable();
	return FSocketPtr(Builder.Build());
}

FSocketPtr ConnectTo(int32 Port)
{
	FSocketPtr Client(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, TEXT("Client")));
	// On a failed connect the socket just made is destroyed as Client leaves scope.
	if (!Client || !Client->Connect(FInternetAddr(FIPv4Address::InternalLoopback.Value, Port))) return nullptr;
	return Client;
}

// A connected pair over loopback: the client and the accepted end.
struct FPair
{
	FSocketPtr Listener = ListenOnLoopback();
	FSocketPtr Client;
	FSocketPtr Server;
	// Connect can finish before Accept runs because the system completes the handshake for a
	// listening socket by itself, so no second thread is needed.
	FPair()
	{
		if (!Listener) return;
		Client = ConnectTo(Listener->GetPortNo());
		// The listener is blocking: waiting first keeps Accept from hanging if no connection
		// arrives.
		if (Client && Listener->Wait(ESocketWaitConditions::WaitForRead, WaitMs)) Server.reset(Listener->Accept(TEXT("Accepted")));
	}
};

// Count is passed apart from the text, so the terminating zero is not sent. A failed assertion
// leaves this helper only, not the test that called it.
void SendAll(FSocket& Socket, const char* Text, int32 Count)
{
	int32 Sent = 0;
	ASSERT_TRUE(Socket.Send(reinterpret_cast<const uint8*>(Text), Count, Sent));
	ASSERT_EQ(Sent, Count);
}
}

TEST(IPv4Address, ParsesOnlyStrictDottedQuads)
{
	const struct
	{
		const TCHAR* Text;
		bool bValid;
		uint32 Value;
	} Cases[] = {
		{TEXT("127.0.0.1"), true, 0x7f000001u},
		{TEXT("0.0.0.0"), true, 0u},
		{TEXT("255.255.255.255"), true, 0xffffffffu},
		{TEXT("10.1.2.3"), true, 0x0a010203u},
		{TEXT("256.0.0.1"), false, 0},
		{TEXT("1.2.3"), false, 0},
		{TEXT("1.2.3.4.5"), false, 0},
		{TEXT("1..2.3"), false, 0},
		{TEXT(" 1.2.3.4"), false, 0},
		{TEXT("1.2.3.4 "), false, 0},
		{TEXT("01.2.3.4"), false, 0},
		{TEXT("+1.2.3.4"), false, 0},
		{TEXT("1.2.3.4:80"), false, 0},
		{TEXT("localhost"), false, 0},
		{TEXT("1234.1.1.1"), false, 0},
		{TEXT(""), false, 0},
	};
	for (const auto& Case : Cases)
	{
		FIPv4Address Address(9, 9, 9, 9);
		EXPECT_EQ(FIPv4Address::Parse(Case.Text, Address), Case.bValid) << FString(Case.Text);
		EXPECT_EQ(Address.Value, Case.bValid ? Case.Value : FIPv4Address(9, 9, 9, 9).Value) << FString(Case.Text);
	}
	EXPECT_EQ(FIPv4Address(10, 1, 2, 3).ToString(), FString(TEXT("10.1.2.3")));
	EXPECT_EQ(FInternetAddr(0x7f000001u, 8888).ToString(true), FString(TEXT("127.0.0.1:8888")));
	EXPECT_TRUE(FInternetAddr(0x7f0a0b0cu, 0).IsLoopback());
	EXPECT_FALSE(FInternetAddr(0x80000001u, 0).IsLoopback());
}

TEST(Sockets, ConnectedPairCarriesBytesAndNamesBothEnds)
{
	FPair Pair;
	ASSERT_TRUE(Pair.Server && Pair.Client);
	SendAll(*Pair.Client, "hello", 5);
	ASSERT_TRUE(Pair.Server->Wait(ESocketWaitConditions::WaitForRead, WaitMs));
	uint8 Buffer[16] = {};
	int32 Read = 0;
	ASSERT_TRUE(Pair.Server->Recv(Buffer, sizeof(Buffer), Read));
	EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer), Read), "hello");

	FInternetAddr Peer, Local;
	ASSERT_TRUE(Pair.Server->GetPeerAddress(Peer));
	ASSERT_TRUE(Pair.Client->GetAddress(Local));
	EXPECT_TRUE(Peer.IsLoopback());
	EXPECT_EQ(Peer.GetPort(), Local.GetPort());
	EXPECT_EQ(Pair.Server->GetConnectionState(), SCS_Connected);
}

TEST(Sockets, APeersCloseShowsOnlyOnceItsBytesAreRead)
{
	FPair Pair;
	ASSERT_TRUE(Pair.Server && Pair.Client);
	SendAll(*Pair.Client, "abc", 3);
	// The close is queued behind the three bytes, so the server must still be able to read them.
	Pair.Client.reset();
	ASSERT_TRUE(Pair.Server->Wait(ESocketWaitConditions::WaitForRead, WaitMs));
	uint32 Pending = 0;
	EXPECT_TRUE(Pair.Server->HasPendingData(Pending));
	EXPECT_EQ(Pending, 3u);
	EXPECT_EQ(Pair.Server->GetConnectionState(), SCS_Connected);
	uint8 Buffer[8];
	int32 Read = 0;
	ASSERT_TRUE(Pair.Server->Recv(Buffer, sizeof(Buffer), Read));
	EXPECT_EQ(Read, 3);
	EXPECT_EQ(Pair.Server->GetConnectionState(), SCS_ConnectionError);
	// End of stream is a successful read of zero bytes, not a failed one.
	ASSERT_TRUE(Pair.Server->Recv(Buffer, sizeof(Buffer), Read));
	EXPECT_EQ(Read, 0);
}

TEST(Sockets, SendingToAClosedPeerFailsWithoutASignal)
{
	FPair Pair;
	ASSERT_TRUE(Pair.Server && Pair.Client);
	Pair.Server.reset();
	// The first send may still be taken; a later one meets the reset connection.
	bool bFailed = false;
	// With at most 10 ms of waiting per attempt, the loop gives the reset about a second to
	// arrive. On POSIX systems an unsuppressed SIGPIPE would end the whole test process here.
	for (int Attempt = 0; Attempt < 100 && !bFailed; ++Attempt)
	{
		int32 Sent = 0;
		bFailed = !Pair.Client->Send(reinterpret_cast<const uint8*>("x"), 1, Sent);
		Pair.Client->Wait(ESocketWaitConditions::WaitForRead, 10);
	}
	EXPECT_TRUE(bFailed);
}

TEST(Sockets, WaitsAreBoundedAndNothingPendsOnAQuietSocket)
{
	FPair Pair;
	ASSERT_TRUE(Pair.Server && Pair.Client);
	EXPECT_FALSE(Pair.Server->Wait(ESocketWaitConditions::WaitForRead, 1));
	EXPECT_TRUE(Pair.Server->Wait(ESocketWaitConditions::WaitForWrite, WaitMs));
	// Starting at 7, and at true below, proves that the calls write their answers.
	uint32 Pending = 7;
	EXPECT_FALSE(Pair.Server->HasPendingData(Pending));
	EXPECT_EQ(Pending, 0u);
	bool bPending = true;
	EXPECT_TRUE(Pair.Listener->HasPendingConnection(bPending));
	EXPECT_FALSE(bPending);
}

TEST(Sockets, AnUnconnectedSocketIsNotConnectedAndARefusedOneIsAnError)
{
	FSocketPtr Fresh(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, TEXT("Fresh")));
	ASSERT_TRUE(Fresh);
	EXPECT_EQ(Fresh->GetConnectionState(), SCS_NotConnected);

	// A port that was just free: nobody listens there.
	int32 FreePort = 0;
	{
		// The probe closes at the end of this scope, which leaves its port without a listener.
		FSocketPtr Probe = ListenOnLoopback();
		ASSERT_TRUE(Probe);
		FreePort = Probe->GetPortNo();
	}
	FSocketPtr Client(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, TEXT("Client")));
	// A non-blocking connect reports success while still under way; the refusal shows only once
	// the socket turns writable.
	ASSERT_TRUE(Client && Client->SetNonBlocking(true));
	ASSERT_TRUE(Client->Connect(FInternetAddr(FIPv4Address::InternalLoopback.Value, FreePort)));
	EXPECT_TRUE(Client->Wait(ESocketWaitConditions::WaitForWrite, WaitMs));
	EXPECT_EQ(Client->GetConnectionState(), SCS_ConnectionError);

	// Ports have 16 bits, so 70000 is out of range and must be refused, not cut down to 4464.
	EXPECT_FALSE(Fresh->Connect(FInternetAddr(FIPv4Address::InternalLoopback.Value, 70000)));
}

TEST(Sockets, ReuseAddressRebindsAPortInTimeWait)
{
	int32 Port = 0;
	{
		FPair Pair;
		ASSERT_TRUE(Pair.Server && Pair.Client);
		Port = Pair.Listener->GetPortNo();
		// The accepted end closes first, so the server's port goes to TIME_WAIT.
		Pair.Server.reset();
		// The client must see the close before it closes too, or the server's end might not be the
		// one left in TIME_WAIT.
		ASSERT_TRUE(Pair.Client->Wait(ESocketWaitConditions::WaitForRead, WaitMs));
	}
	// The listener is gone by now, so only the lingering connection can block the port.
	EXPECT_FALSE(ListenOnLoopback(Port, false));
	EXPECT_TRUE(ListenOnLoopback(Port, true));
}
