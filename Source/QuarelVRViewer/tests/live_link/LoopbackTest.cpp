/*
 * Runs FQuarelNetwork over real loopback sockets without a level, as a server that a host connects
 * to and as a client that looks for a listening host. Bytes go from a LinkConnection through the
 * socket to the network's own thread, which queues commands until the test takes them with
 * GetPendingCommands. The counters are the tests' view of that thread, so a step that depends on
 * its progress first waits, with a time limit, for a counter to reach a value. The queue is
 * bounded, and the thread stops reading while it is full.
 */
#include "IPAddress.h"
#include "LinkConnection.h"
#include "LiveLinkTestSupport.h"
#include "Networking/QuarelCharacterNetworkCommands.h"
#include "Networking/QuarelNetwork.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

using namespace LiveLinkTest;
using quarel_link::Bytes;
using quarel_link::LinkConnection;
using FCommands = TArray<TSharedPtr<IQuarelNetworkCommand>>;

namespace
{
// A server on a free loopback port.
std::unique_ptr<FQuarelNetwork> StartServer()
{
	auto Network = std::make_unique<FQuarelNetwork>();
	// EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that returns
	// void.
	EXPECT_TRUE(Network->StartAsTCPServer(TEXT("QuarelServerSocket"), TEXT("127.0.0.1"), 0));
	return Network;
}

std::unique_ptr<LinkConnection> ConnectHost(const FQuarelNetwork& Network)
{
	auto Host = std::make_unique<LinkConnection>();
	// The system completes a connect before the server's thread has accepted it. A test that needs
	// the server to have the peer must wait for a counter as well.
	EXPECT_TRUE(Host->connect("127.0.0.1", Network.GetListenPort(), Deadline())) << Host->error();
	return Host;
}

void Send(LinkConnection& Host, const Bytes& Frame)
{
	// A failed ASSERT leaves only this function; the calling test goes on and fails at its own
	// checks.
	ASSERT_TRUE(Host.sendAll(Frame.data(), Frame.size(), Deadline())) << Host.error();
}

// Takes commands until Count have arrived (bounded), in arrival order.
FCommands TakeCommands(FQuarelNetwork& Network, int32 Count)
{
	FCommands All, Taken;
	WaitUntil([&] {
		// The totals rely on each call leaving just the newly taken commands in Taken. Older ones
		// left in it would be added to All twice.
		Network.GetPendingCommands(Taken);
		for (const auto& Command : Taken) All.Add(Command);
		// Commands beyond Count that came in the same batch are kept, so an unexpected extra one
		// shows up in the caller's comparison. After a timeout the list is simply shorter.
		return All.Num() >= Count;
	});
	return All;
}

std::vector<int32> Ids(const FCommands& Commands)
{
	std::vector<int32> Out;
	for (const auto& Command : Commands) Out.push_back(Command->CommandID());
	return Out;
}

bool HasThreadNamed(const std::string& Name)
{
	// Linux lists each thread of the process here, with its name in a comm file. The kernel keeps
	// at most 15 characters of a name, and "QuarelNetwork" has 13.
	DIR* Tasks = opendir("/proc/self/task");
	if (!Tasks) return false;
	bool bFound = false;
	while (dirent* Entry = readdir(Tasks))
	{
		std::ifstream Comm(std::string("/proc/self/task/") + Entry->d_name + "/comm");
		std::string Line;
		// A thread may end between the listing and the read; its file then gives no line and the
		// entry is passed over.
		if (std::getline(Comm, Line) && Line == Name) bFound = true;
	}
	closedir(Tasks);
	return bFound;
}

// No system can know it (a label over 63 characters), so looking it up asks no name server.
const TCHAR* const UnknownHost = TEXT("no-such-host-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.test");

// A loopback port nobody listens on.
int32 FreePort()
{
	// The system picks the port, and the probe lets go of it on return, which leaves it without a
	// listener. A result of 0 means the probe failed, and a client start refuses port 0.
	LinkConnection Probe;
	if (!Probe.listen("127.0.0.1", 0)) return 0;
	return Probe.boundPort();
}
}

TEST(LiveLinkNetwork, StartsCheckTheirArgumentsAndRunOneNamedThread)
{
	::testing::internal::CaptureStderr();
	// Port 0 is valid for a server, which then gets a free port, but not for a client, which needs
	// a real target. 65536 is one past the highest port. The unknown host still counts as a start,
	// because the client looks it up only once it is running.
	const struct
	{
		bool bServer;
		const TCHAR* Address;
		int32 Port;
		bool bStarts;
	} Cases[] = {
		{true, TEXT("localhost"), 0, true},
		{true, TEXT("127.0.0"), 0, false},
		{true, TEXT(""), 0, false},
		{true, TEXT("127.0.0.1"), -1, false},
		{true, TEXT("127.0.0.1"), 65536, false},
		{true, TEXT("127.0.0.1"), 0, true},
		{false, TEXT("127.0.0.1"), 0, false},
		{false, TEXT("127.0.0.1"), 70000, false},
		{false, TEXT(""), 80, false},
		// A client keeps trying a host that is not known now.
		{false, UnknownHost, 80, true},
		{false, TEXT("127.0.0.1"), FreePort(), true},
	};
	for (const auto& Case : Cases)
	{
		FQuarelNetwork Network;
		const bool bStarted = Case.bServer ? Network.StartAsTCPServer(TEXT("S"), Case.Address, Case.Port)
										   : Network.StartAsTCPClient(TEXT("C"), Case.Address, Case.Port);
		EXPECT_EQ(bStarted, Case.bStarts) << FString(Case.Address).Len() << " " << Case.Port;
		// Mode 1 is a running server, 2 a running client and 0 neither, also after a refused
		// start.
		EXPECT_EQ(Network.GetMode(), bStarted ? (Case.bServer ? 1 : 2) : 0);
		if (!bStarted) continue;
		// The thread gets its name a little after the start returns, hence the wait.
		EXPECT_TRUE(WaitUntil([] { return HasThreadNamed("QuarelNetwork"); }));
		// Already running: a second start is refused and changes nothing.
		EXPECT_FALSE(Network.StartAsTCPServer(TEXT("S"), TEXT("127.0.0.1"), 0));
		EXPECT_EQ(Network.GetMode(), Case.bServer ? 1 : 2);
		Network.StopNetwork();
		EXPECT_EQ(Network.GetMode(), 0);
	}
	// The capture spans every case, so the text is searched for one message and not compared
	// whole.
	const std::string Told = ::testing::internal::GetCapturedStderr();
	EXPECT_NE(Told.find("Live link: cannot listen on 127.0.0:0: \"127.0.0\" is no dotted IPv4 address"), std::string::npos) << Told;
	// Stopping joined the thread; the system lists a joined thread for a
	// moment longer.
	EXPECT_TRUE(WaitUntil([] { return !HasThreadNamed("QuarelNetwork"); }));

	// Stopped through the runnable's Stop only: a new start collects the old thread and rebinds its port.
	FQuarelNetwork Network;
	ASSERT_TRUE(Network.StartAsTCPServer(TEXT("S"), TEXT("127.0.0.1"), 0));
	const int32 Port = Network.GetListenPort();
	Network.Stop();
	// Asks for the very port the first start was given, which can be bound only once the old
	// listener is closed.
	ASSERT_TRUE(Network.StartAsTCPServer(TEXT("S"), TEXT("127.0.0.1"), Port));
	EXPECT_EQ(Network.GetListenPort(), Port);
}

TEST(LiveLinkNetwork, APeerThatSendsAndClosesAtOnceHasEveryFrameApplied)
{
	auto Network = StartServer();
	{
		auto Host = ConnectHost(*Network);
		Send(*Host,
			Concat({quarel_link::moveFrame(1, 0, 0), quarel_link::rotateFrame(1, 2), quarel_link::hideShowFrame("n", true),
				quarel_link::moveFrame(2, 0, 0)}));
	}
	const FCommands Commands = TakeCommands(*Network, 4);
	// Move is 1, rotate 2 and hide/show 102. The host is gone before anything is taken, so the
	// close must not discard what was already received.
	EXPECT_EQ(Ids(Commands), (std::vector<int32>{1, 2, 102, 1}));
	EXPECT_TRUE(WaitUntil([&] { return Network->GetCounters().PeerClosed == 1; }));
	// The stream ended on a frame boundary, so the close does not count as cutting a frame.
	EXPECT_EQ(Network->GetCounters().TruncatedFrames, 0);
}

TEST(LiveLinkNetwork, ANewerPeerReplacesTheCurrentOne)
{
	auto Network = StartServer();
	auto First = ConnectHost(*Network);
	Send(*First, quarel_link::moveFrame(1, 0, 0));
	// The first peer's frame must be queued before the second connects, or the replacement could
	// drop it unread.
	ASSERT_TRUE(WaitUntil([&] { return Network->GetCounters().QueuedCommands == 1; }));
	auto Second = ConnectHost(*Network);
	ASSERT_TRUE(WaitUntil([&] { return Network->GetCounters().ReplacedConnections == 1; }));
	// The first peer's connection is gone: what it sends now is never read.
	const Bytes Late = quarel_link::moveFrame(99, 0, 0);
	// The result is ignored: the send may succeed or fail, depending on when this side learns that
	// its connection is closed.
	First->sendAll(Late.data(), Late.size(), Deadline(1000));
	Send(*Second, quarel_link::rotateFrame(1, 2));
	const FCommands Commands = TakeCommands(*Network, 2);
	// The 1 is the first peer's early move, which stays queued through the replacement. The late
	// move would have added another 1.
	EXPECT_EQ(Ids(Commands), (std::vector<int32>{1, 2}));
	EXPECT_EQ(Network->GetCounters().Connections, 2);
	EXPECT_EQ(Network->GetCounters().QueuedCommands, 2);
}

TEST(LiveLinkNetwork, OnlyLoopbackPeersAreKeptUnlessTheServerWasWidened)
{
	// The top byte decides: the whole 0x7f range is loopback, so 0x7fffffff is still inside and
	// 0x80000001 is the first range outside. The last two rows show that the flag lets the others
	// in without shutting loopback out.
	const struct
	{
		uint32 Peer;
		bool bAcceptAnyPeer;
		bool bAllowed;
	} Cases[] = {
		{0x7f000001u, false, true},
		{0x7f0a0b0cu, false, true},
		{0x7fffffffu, false, true},
		{0x80000001u, false, false},
		{0x0a000005u, false, false},
		{0xc0a80101u, false, false},
		{0x00000000u, false, false},
		{0x0a000005u, true, true},
		{0x7f000001u, true, true},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(FQuarelNetwork::IsPeerAllowed(FInternetAddr(Case.Peer, 1234), Case.bAcceptAnyPeer), Case.bAllowed) << Case.Peer;
	}
}

TEST(LiveLinkNetwork, AnUntrustedLengthClosesTheConnectionAndTheNextPeerIsRead)
{
	for (int32 Length : {-1, FQuarelFrameReader::MaxFrameLength + 1, INT32_MAX})
	{
		auto Network = StartServer();
		auto Bad = ConnectHost(*Network);
		// The valid move behind the bad length goes out in the same send. It must not be queued,
		// since the start of the next frame is unknown once a length is wrong.
		Send(*Bad, Concat({RawFrame(Length, 1), quarel_link::moveFrame(1, 2, 3)}));
		ASSERT_TRUE(WaitUntil([&] { return Network->GetCounters().BadLengths == 1; }));
		auto Good = ConnectHost(*Network);
		Send(*Good, quarel_link::moveFrame(4, 5, 6));
		const FCommands Commands = TakeCommands(*Network, 1);
		ASSERT_EQ(Commands.Num(), 1);
		// The offset tells whose move arrived: (4, 5, 6) is the good peer's and (1, 2, 3) the bad
		// one's. The cast holds because both peers send moves only.
		EXPECT_EQ(static_cast<FQuarelMoveCharacterNetworkCommand*>(Commands[0].Get())->GetOffset(), FVector(4, 5, 6));
		EXPECT_EQ(Network->GetCounters().QueuedCommands, 1);
	}
}

TEST(LiveLinkNetwork, AFrameSplitAcrossReceivesIsReadWholeAndACutOneIsDropped)
{
	auto Network = StartServer();
	auto Host = ConnectHost(*Network);
	const Bytes Move = quarel_link::moveFrame(7, 8, 9);
	// A frame starts with a four-byte length and a four-byte id. The cuts at 1 and 3 fall inside
	// the length, 4 right after it, 5 inside the id and 12 four bytes into the payload.
	for (size_t Split : {1, 3, 4, 5, 12})
	{
		const int64 Before = Network->GetCounters().QueuedCommands;
		ASSERT_TRUE(Host->sendAll(Move.data(), Split, Deadline()));
		// Gives the thread time to receive the first part alone; without the pause both parts
		// could arrive in one receive.
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		ASSERT_TRUE(Host->sendAll(Move.data() + Split, Move.size() - Split, Deadline()));
		ASSERT_TRUE(WaitUntil([&] { return Network->GetCounters().QueuedCommands == Before + 1; })) << Split;
	}
	// Nothing was taken during the loop, so one command from each of the five splits is still
	// queued.
	EXPECT_EQ(TakeCommands(*Network, 5).Num(), 5);
	// Half a frame, then the connection ends: nothing comes of it, and the next connection starts clean.
	Host->sendAll(Move.data(), 10, Deadline());
	Host.reset();
	ASSERT_TRUE(WaitUntil([&] { return Network->GetCounters().TruncatedFrames == 1; }));
	auto Next = ConnectHost(*Network);
	// Bytes left over from the cut frame would shift this one, and it would not come out as a
	// rotate.
	Send(*Next, quarel_link::rotateFrame(1, 1));
	EXPECT_EQ(Ids(TakeCommands(*Network, 1)), (std::vector<int32>{2}));
}

TEST(LiveLinkNetwork, AClientConnectsWhenTheHostListensAndReconnectsAfterALoss)
{
	LinkConnection Host;
	ASSERT_TRUE(Host.listen("127.0.0.1", 0));
	FQuarelNetwork Network;
	ASSERT_TRUE(Network.StartAsTCPClient(TEXT("QuarelClientSocket"), TEXT("127.0.0.1"), Host.boundPort()));
	// Accepting shows that the client came by itself; the host only listens.
	ASSERT_TRUE(Host.accept(Deadline())) << Host.error();
	Send(Host, quarel_link::moveFrame(1, 0, 0));
	EXPECT_EQ(Ids(TakeCommands(Network, 1)), (std::vector<int32>{1}));
	// The host drops the connection and listens on: the viewer comes back with a fresh socket.
	Host.closePeer();
	ASSERT_TRUE(Host.accept(Deadline())) << Host.error();
	Send(Host, quarel_link::rotateFrame(0, 1));
	EXPECT_EQ(Ids(TakeCommands(Network, 1)), (std::vector<int32>{2}));
	// Connections counts every connection made, so the loss and the return give 2.
	EXPECT_EQ(Network.GetCounters().Connections, 2);
	EXPECT_EQ(Network.GetCounters().PeerClosed, 1);
}

TEST(LiveLinkNetwork, StopReturnsWithAStalledPeerAFullQueueOrAClientThatNeverConnected)
{
	{
		auto Network = StartServer();
		auto Host = ConnectHost(*Network);
		const Bytes Move = quarel_link::moveFrame(1, 2, 3);
		// Nine bytes are the length, the id and one payload byte, so the thread is stopped in the
		// middle of a frame.
		Send(*Host, Bytes(Move.begin(), Move.begin() + 9));
		ASSERT_TRUE(WaitUntil([&] { return Network->GetCounters().Connections == 1; }));
		Network->StopNetwork();
		EXPECT_EQ(Network->GetMode(), 0);
	}
	{
		// Nobody takes commands: the thread stops reading at the bound and waits for space.
		auto Network = StartServer();
		auto Host = ConnectHost(*Network);
		Bytes Burst;
		for (int32 Index = 0; Index < FQuarelNetwork::MaxPendingCommands + 100; ++Index)
		{
			const Bytes Move = quarel_link::moveFrame(static_cast<float>(Index), 0, 0);
			Burst.insert(Burst.end(), Move.begin(), Move.end());
		}
		Send(*Host, Burst);
		ASSERT_TRUE(WaitUntil([&] { return Network->GetCounters().QueuedCommands == FQuarelNetwork::MaxPendingCommands; }));
		Network->StopNetwork();
		// Stopping must not push waiting frames past the bound, so the count is the same as
		// before.
		EXPECT_EQ(Network->GetCounters().QueuedCommands, FQuarelNetwork::MaxPendingCommands);
	}
	{
		FQuarelNetwork Network;
		ASSERT_TRUE(Network.StartAsTCPClient(TEXT("QuarelClientSocket"), TEXT("127.0.0.1"), FreePort()));
		// At least one attempt has failed by now, so the stop meets a client that is busy
		// retrying.
		ASSERT_TRUE(WaitUntil([&] { return Network.GetCounters().FailedConnects >= 1; }));
		Network.StopNetwork();
		EXPECT_EQ(Network.GetCounters().Connections, 0);
	}
}

TEST(LiveLinkNetwork, AHundredThousandSequencedFramesArriveOnceInOrderWithinTheBound)
{
	// Each index travels as a float. Whole numbers are exact there up to 2^24, far above 100000,
	// so the equality check on X is reliable.
	constexpr int32 Count = 100000;
	auto Network = StartServer();
	const int32 Port = Network->GetListenPort();
	// Sends from its own thread, because the send stalls once the queue and the socket buffers are
	// full, and only the loop below makes room. If it cannot connect it just returns, and the
	// final count then fails.
	std::thread Sender([Port] {
		LinkConnection Host;
		if (!Host.connect("127.0.0.1", Port, Deadline())) return;
		Bytes All;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const Bytes Move = quarel_link::moveFrame(static_cast<float>(Index), 0, 0);
			All.insert(All.end(), Move.begin(), Move.end());
		}
		Host.sendAll(All.data(), All.size(), Deadline(60000));
	});
	int32 Next = 0;
	bool bInOrder = true;
	FCommands Taken;
	WaitUntil(
		[&] {
			Network->GetPendingCommands(Taken);
			EXPECT_LE(Taken.Num(), FQuarelNetwork::MaxPendingCommands);
			for (const auto& Command : Taken)
			{
				const auto* Move = static_cast<const FQuarelMoveCharacterNetworkCommand*>(Command.Get());
				// The id is tested before GetOffset, so the short-circuit keeps another kind of
				// command from being read as a move.
				bInOrder = bInOrder && Command->CommandID() == 1 && Move->GetOffset().X == static_cast<float>(Next);
				++Next;
			}
			// Ends at the first command out of order instead of waiting for the full count.
			return Next >= Count || !bInOrder;
		},
		60000);
	// Joined before the checks, since destroying a std::thread that is still joinable ends the
	// process.
	Sender.join();
	EXPECT_TRUE(bInOrder);
	EXPECT_EQ(Next, Count);
	EXPECT_LE(Network->GetCounters().MaxPendingCommands, FQuarelNetwork::MaxPendingCommands);
	EXPECT_EQ(Network->GetCounters().QueuedCommands, Count);
}
