// The live link on its fixed port 8888, as the game mode starts it. These
// cases share the port with every other user of it: a CTest resource lock
// within one run, and a lock on a file in /tmp that every test process of
// the machine takes (another build's run, say). A port held by a process
// that takes no such lock (a viewer running) skips the case with a message.

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "LinkConnection.h"
#include "LiveLinkTestSupport.h"
#include "Networking/QuarelNetwork.h"
#include "Networking/QuarelNetworkActor.h"
#include "ViewerLevelFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace LiveLinkTest;

namespace
{
// Whether a server could listen on 127.0.0.1:8888 now (as the link binds it).
bool DefaultPortIsFree()
{
	const int Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (Socket < 0) return false;
	const int On = 1;
	::setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &On, sizeof(On));
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_port = htons(8888);
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	const bool bFree = ::bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0 && ::listen(Socket, 1) == 0;
	::close(Socket);
	return bFree;
}

class LiveLinkPortTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		PortLock = ::open("/tmp/quarel-live-link-port-8888.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
		ASSERT_GE(PortLock, 0) << "cannot open /tmp/quarel-live-link-port-8888.lock";
		// Waits while another test process uses the port.
		ASSERT_EQ(::flock(PortLock, LOCK_EX), 0);
		if (!DefaultPortIsFree()) GTEST_SKIP() << "another process holds 127.0.0.1:8888; the default port's cases are skipped";
	}
	void TearDown() override
	{
		ViewerLevelTest::TearDown();
		// Closing the descriptor releases the lock.
		if (PortLock >= 0) ::close(PortLock);
	}

	int PortLock = -1;

	AQuarelNetworkActor* Link() const { return GameMode()->GetNetworkActor(); }

	// Connects to 8888, sends a move of X and ticks until it ran.
	void MoveThroughThePort(quarel_link::LinkConnection& Host, float X)
	{
		ASSERT_TRUE(Host.connect("127.0.0.1", 8888, Deadline())) << Host.error();
		const quarel_link::Bytes Move = quarel_link::moveFrame(X, 0, 0);
		ASSERT_TRUE(Host.sendAll(Move.data(), Move.size(), Deadline())) << Host.error();
		APawn* Pawn = Controller()->GetPawn();
		ASSERT_NE(Pawn, nullptr);
		const float Start = Pawn->GetRootComponent()->RelativeLocation.X;
		EXPECT_TRUE(WaitUntil([&] {
			Tick();
			return Pawn->GetRootComponent()->RelativeLocation.X == Start + X;
		}));
	}
};
}

TEST_F(LiveLinkPortTest, LinkWithoutHostStartsTheLocalServerOnItsPort)
{
	for (const TCHAR* CommandLine : {TEXT("-link"), TEXT("-link=:5000"), TEXT("-link=nohost")})
	{
		OpenLevel(FString(), CommandLine);
		ASSERT_NE(Link(), nullptr) << FString(CommandLine);
		ASSERT_TRUE(Link()->GetNetwork().IsValid());
		EXPECT_EQ(Link()->GetNetwork()->GetMode(), 1) << FString(CommandLine);
		EXPECT_EQ(Link()->GetNetwork()->GetAddress(), FString(TEXT("127.0.0.1")));
		EXPECT_EQ(Link()->GetNetwork()->GetListenPort(), 8888);
	}
}

TEST_F(LiveLinkPortTest, AReopenedLevelBindsThePortAgainWhileTheOldConnectionWaits)
{
	quarel_link::LinkConnection First;
	OpenLevel(FString(), TEXT("-link"));
	MoveThroughThePort(First, 5.0f);
	// The level ends with the host still connected: the viewer closes first,
	// which leaves the port in TIME_WAIT.
	OpenLevel(FString(), TEXT("-link"));
	ASSERT_EQ(Link()->GetNetwork()->GetMode(), 1);
	quarel_link::LinkConnection Second;
	MoveThroughThePort(Second, 7.0f);
}

TEST_F(LiveLinkPortTest, EndingTheLevelStopsTheServer)
{
	OpenLevel(FString(), TEXT("-link"));
	ASSERT_EQ(Link()->GetNetwork()->GetMode(), 1);
	const TSharedPtr<FQuarelNetwork> Network = Link()->GetNetwork();
	CloseLevel();
	EXPECT_EQ(Network->GetMode(), 0);
	quarel_link::LinkConnection Host;
	EXPECT_FALSE(Host.connect("127.0.0.1", 8888, Deadline(0)));
}

TEST_F(LiveLinkPortTest, APortInUseIsToldAndTheViewerRunsWithoutTheLink)
{
	quarel_link::LinkConnection Other;
	ASSERT_TRUE(Other.listen("127.0.0.1", 8888)) << Other.error();
	::testing::internal::CaptureStderr();
	OpenLevel(FString(), TEXT("-link"));
	const std::string Told = ::testing::internal::GetCapturedStderr();
	EXPECT_EQ(Told, "Live link: cannot listen on 127.0.0.1:8888: Address already in use; the viewer runs without the live link\n");
	ASSERT_NE(Link(), nullptr);
	EXPECT_EQ(Link()->GetNetwork()->GetMode(), 0);
}

TEST_F(LiveLinkPortTest, AValueWithoutHostOrPortIsToldBesideTheServerItStarts)
{
	const struct
	{
		const TCHAR* CommandLine;
		const char* Told;
	} Cases[] = {
		{TEXT("-link=:5000"), "Live link: -link=:5000 names no host; listening on 127.0.0.1:8888 instead\n"},
		{TEXT("-link=nohost"), "Live link: -link=nohost names no port (host:port); listening on 127.0.0.1:8888 instead\n"},
		{TEXT("-link"), ""},
	};
	for (const auto& Case : Cases)
	{
		::testing::internal::CaptureStderr();
		OpenLevel(FString(), Case.CommandLine);
		EXPECT_EQ(::testing::internal::GetCapturedStderr(), Case.Told);
		EXPECT_EQ(Link()->GetNetwork()->GetMode(), 1) << FString(Case.CommandLine);
	}
}
