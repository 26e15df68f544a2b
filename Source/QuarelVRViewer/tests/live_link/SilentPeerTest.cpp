// A peer that goes silent without a close or a reset (power lost, cable
// pulled): keepalive ends the connection in both modes, and a client
// connects again. The peer is made silent by a socket filter that drops
// every segment it would receive, so it answers no keepalive probe.

#include "LinkFrames.h"
#include "LiveLinkTestSupport.h"
#include "Networking/QuarelNetwork.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace LiveLinkTest;
using FCommands = TArray<TSharedPtr<IQuarelNetworkCommand>>;

namespace
{
// Seconds: a silent peer is noticed after about two.
const FQuarelKeepAlive ShortKeepAlive{1, 1, 1};

// Owns one descriptor and closes it when the scope ends, also when a failed ASSERT leaves the test
// early. -1 means there is none. Copying is off because two owners would close the same number
// twice.
struct FDescriptor
{
	int Fd = -1;
	explicit FDescriptor(int InFd = -1) : Fd(InFd) {}
	~FDescriptor()
	{
		if (Fd >= 0) ::close(Fd);
	}
	FDescriptor(const FDescriptor&) = delete;
	FDescriptor& operator=(const FDescriptor&) = delete;
};

// Builds an address in network byte order; port 0 leaves the choice of port to bind.
sockaddr_in Loopback(int Port)
{
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_port = htons(static_cast<uint16_t>(Port));
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	return Address;
}

int ListenOnFreePort(int& OutPort)
{
	const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in Address = Loopback(0);
	socklen_t Size = sizeof(Address);
	// getsockname runs last because the port is known only after bind. On failure OutPort keeps
	// its old value and the caller gets -1.
	if (::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 || ::listen(Fd, 4) != 0 ||
		::getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size) != 0)
	{
		::close(Fd);
		return -1;
	}
	OutPort = ntohs(Address.sin_port);
	return Fd;
}

int AcceptWithin(int Listener, int TimeoutMs)
{
	pollfd Wait{Listener, POLLIN, 0};
	// poll gives 0 on a timeout and -1 on an error. Both become -1, so the accept below runs only
	// when a connection is waiting.
	if (::poll(&Wait, 1, TimeoutMs) != 1) return -1;
	return ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
}

int ConnectTo(int Port)
{
	const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	const sockaddr_in Address = Loopback(Port);
	if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0) return Fd;
	::close(Fd);
	return -1;
}

bool SendFrame(int Fd, const quarel_link::Bytes& Frame)
{
	// MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end the
	// test process. A partial send counts as a failure.
	return ::send(Fd, Frame.data(), Frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Frame.size());
}

// From now on the socket takes in nothing: no probe is answered, and
// nothing is closed or reset.
bool GoSilent(int Fd)
{
	// A one-instruction filter program. Its return value is the number of bytes to keep of each
	// packet, so 0 drops the packet whole, before TCP can answer it.
	sock_filter DropAll = BPF_STMT(BPF_RET | BPF_K, 0);
	sock_fprog Program{1, &DropAll};
	// The kernel copies the program while attaching it, so the local variables may go out of scope
	// afterwards.
	return ::setsockopt(Fd, SOL_SOCKET, SO_ATTACH_FILTER, &Program, sizeof(Program)) == 0;
}

// Appends to OutIds and counts everything in it, including ids from earlier calls. After a call
// that left one id, asking for 2 waits for one more command.
int32 TakeCommandIds(FQuarelNetwork& Network, int32 Count, std::vector<int32>& OutIds)
{
	FCommands Taken;
	WaitUntil([&] {
		Network.GetPendingCommands(Taken);
		for (const auto& Command : Taken) OutIds.push_back(Command->CommandID());
		return static_cast<int32>(OutIds.size()) >= Count;
	});
	return static_cast<int32>(OutIds.size());
}
}

TEST(LiveLinkSilentPeer, AClientNoticesAVanishedHostAndConnectsAgain)
{
	int Port = 0;
	FDescriptor Listener(ListenOnFreePort(Port));
	ASSERT_GE(Listener.Fd, 0);
	FQuarelNetwork Network;
	Network.SetKeepAlive(ShortKeepAlive);
	ASSERT_TRUE(Network.StartAsTCPClient(TEXT("QuarelClientSocket"), TEXT("127.0.0.1"), Port));
	FDescriptor First(AcceptWithin(Listener.Fd, 5000));
	ASSERT_GE(First.Fd, 0);
	ASSERT_TRUE(SendFrame(First.Fd, quarel_link::moveFrame(1, 0, 0)));
	std::vector<int32> Ids;
	// Shows that the connection carries frames before it goes silent, so the later loss can only
	// come from the silence.
	ASSERT_EQ(TakeCommandIds(Network, 1, Ids), 1);

	::testing::internal::CaptureStderr();
	// The capture starts before the filter is attached, so the message cannot slip out ahead of
	// it.
	ASSERT_TRUE(GoSilent(First.Fd));
	// The silent peer is noticed after about two seconds; the 8 seconds leave room for that and
	// for the client's retry.
	FDescriptor Second(AcceptWithin(Listener.Fd, 8000));
	const std::string Told = ::testing::internal::GetCapturedStderr();
	ASSERT_GE(Second.Fd, 0) << "the viewer did not come back";
	EXPECT_EQ(Network.GetCounters().SilentPeers, 1);
	EXPECT_EQ(Told, "Live link: the host 127.0.0.1:" + std::to_string(Port) + " stopped answering keepalive probes; connecting again\n");
	ASSERT_TRUE(SendFrame(Second.Fd, quarel_link::rotateFrame(0, 1)));
	ASSERT_EQ(TakeCommandIds(Network, 2, Ids), 2);
	// The 1 came over the first connection and the 2 over the second, both through the same
	// network object.
	EXPECT_EQ(Ids, (std::vector<int32>{1, 2}));
	EXPECT_EQ(Network.GetCounters().Connections, 2);
}

TEST(LiveLinkSilentPeer, AServerNoticesAVanishedHostAndTakesTheNextOne)
{
	FQuarelNetwork Network;
	Network.SetKeepAlive(ShortKeepAlive);
	ASSERT_TRUE(Network.StartAsTCPServer(TEXT("QuarelServerSocket"), TEXT("127.0.0.1"), 0));
	FDescriptor Host(ConnectTo(Network.GetListenPort()));
	ASSERT_GE(Host.Fd, 0);
	ASSERT_TRUE(SendFrame(Host.Fd, quarel_link::moveFrame(1, 0, 0)));
	std::vector<int32> Ids;
	ASSERT_EQ(TakeCommandIds(Network, 1, Ids), 1);
	ASSERT_TRUE(GoSilent(Host.Fd));
	// Must be seen before the next host connects. A newer peer replaces the current one, which
	// would end the silent connection without keepalive having any part in it.
	EXPECT_TRUE(WaitUntil([&] { return Network.GetCounters().SilentPeers == 1; }, 8000));
	// Confirms that the connection ended through keepalive and not through a replacement.
	EXPECT_EQ(Network.GetCounters().ReplacedConnections, 0);

	FDescriptor Next(ConnectTo(Network.GetListenPort()));
	ASSERT_TRUE(SendFrame(Next.Fd, quarel_link::rotateFrame(0, 1)));
	ASSERT_EQ(TakeCommandIds(Network, 2, Ids), 2);
	EXPECT_EQ(Ids.back(), 2);
}

TEST(LiveLinkSilentPeer, AHostThatCanNeverBeAnAddressIsToldOnceAndNotTriedAgain)
{
	for (const TCHAR* Host : {TEXT("127.1"), TEXT("999.1.1.1")})
	{
		FQuarelNetwork Network;
		::testing::internal::CaptureStderr();
		// The start succeeds although the address is unusable: "127.1" has two numbers instead of
		// four and 999 is above 255. The client finds this out in its lookup.
		ASSERT_TRUE(Network.StartAsTCPClient(TEXT("QuarelClientSocket"), Host, 4000));
		EXPECT_TRUE(WaitUntil([&] { return Network.GetCounters().FailedLookups >= 1; }, 5000));
		// Several retry periods later nothing more was tried.
		std::this_thread::sleep_for(std::chrono::milliseconds(4 * FQuarelNetwork::RetryMs));
		EXPECT_EQ(Network.GetCounters().FailedLookups, 1) << TCHAR_TO_UTF8(Host);
		// The failed lookup counts as a failed connect too, so both counters stop at 1. Retrying
		// would have raised them during the wait.
		EXPECT_EQ(Network.GetCounters().FailedConnects, 1) << TCHAR_TO_UTF8(Host);
		// Stopped before the captured text is read, so the thread can add nothing after the
		// comparison.
		Network.StopNetwork();
		EXPECT_EQ(::testing::internal::GetCapturedStderr(),
			"Live link: \"" + std::string(TCHAR_TO_UTF8(Host)) +
				"\" is no dotted IPv4 address (four numbers 0 to 255); the live link stops trying\n");
	}
}

TEST(LiveLinkSilentPeer, AQuietHostThatAnswersKeepsItsSession)
{
	int Port = 0;
	FDescriptor Listener(ListenOnFreePort(Port));
	FQuarelNetwork Network;
	Network.SetKeepAlive(ShortKeepAlive);
	ASSERT_TRUE(Network.StartAsTCPClient(TEXT("QuarelClientSocket"), TEXT("localhost"), Port));
	FDescriptor Host(AcceptWithin(Listener.Fd, 5000));
	ASSERT_GE(Host.Fd, 0);
	// Several probe intervals without a frame.
	std::this_thread::sleep_for(std::chrono::milliseconds(3000));
	// The host stayed quiet for 3 seconds, longer than the two or so after which a silent peer is
	// dropped. Its kernel answered the probes by itself, so the same connection must still deliver
	// this frame.
	ASSERT_TRUE(SendFrame(Host.Fd, quarel_link::moveFrame(1, 0, 0)));
	std::vector<int32> Ids;
	EXPECT_EQ(TakeCommandIds(Network, 1, Ids), 1);
	// A count of 1 rules out a loss followed by a reconnect, which a delivered frame alone would
	// not show.
	EXPECT_EQ(Network.GetCounters().Connections, 1);
	EXPECT_EQ(Network.GetCounters().SilentPeers, 0);
}
