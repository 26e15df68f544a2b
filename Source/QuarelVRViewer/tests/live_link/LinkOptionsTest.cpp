// Link options as the game mode reads them from the command line: names
// resolve, and what cannot work as written is told in one line on
// standard error with what the viewer does instead.

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "LinkConnection.h"
#include "LiveLinkTestSupport.h"
#include "Networking/QuarelNetwork.h"
#include "Networking/QuarelNetworkActor.h"
#include "ViewerLevelFixture.h"

using namespace LiveLinkTest;

namespace
{
class LinkOptionsTest : public ViewerLevelTest
{
protected:
	// Opens the level with CommandLine and gives what the start-up told.
	std::string OpenTelling(const FString& CommandLine)
	{
		::testing::internal::CaptureStderr();
		OpenLevel(FString(), CommandLine);
		return ::testing::internal::GetCapturedStderr();
	}
	FQuarelNetwork* Network() const
	{
		AQuarelNetworkActor* Link = GameMode()->GetNetworkActor();
		return Link && Link->GetNetwork().IsValid() ? Link->GetNetwork().Get() : nullptr;
	}
};
}

TEST_F(LinkOptionsTest, ValuesThatCannotWorkAreToldAndStartNothing)
{
	const struct
	{
		const TCHAR* CommandLine;
		const char* Told;
	} Cases[] = {
		{TEXT("-link=127.0.0.1:0"), "Live link: -link=127.0.0.1:0: port 0 cannot be connected to (1 to 65535); the live link is not started\n"},
		{TEXT("-link=127.0.0.1:70000"),
			"Live link: -link=127.0.0.1:70000: port 70000 cannot be connected to (1 to 65535); the live link is not started\n"},
		// Cut at the first colon these would be a server on 8888, or host "fe80" port 0.
		{TEXT("-link=::1:5000"),
			"Live link: -link=::1:5000: IPv6 addresses are not taken (an IPv4 address or a host name, then :port); "
			"the live link is not started\n"},
		{TEXT("-link=fe80::1:5000"),
			"Live link: -link=fe80::1:5000: IPv6 addresses are not taken (an IPv4 address or a host name, then "
			":port); the live link is not started\n"},
		{TEXT("-link=[::1]:5000"),
			"Live link: -link=[::1]:5000: IPv6 addresses are not taken (an IPv4 address or a host name, then "
			":port); the live link is not started\n"},
		// The port is the whole rest; a second colon is no IPv6 address; what can never be an address is not tried.
		{TEXT("-link=127.0.0.1:5000abc"),
			"Live link: -link=127.0.0.1:5000abc: port \"5000abc\" is malformed (digits only, 1 to 65535); the live link is not started\n"},
		{TEXT("-link=127.0.0.1:"), "Live link: -link=127.0.0.1:: port \"\" is malformed (digits only, 1 to 65535); the live link is not started\n"},
		{TEXT("-link=127.0.0.1:99999999999"),
			"Live link: -link=127.0.0.1:99999999999: port 99999999999 cannot be connected to (1 to 65535); the live link is not started\n"},
		{TEXT("-link=10.0.0.5:4000:"),
			"Live link: -link=10.0.0.5:4000:: malformed (a host, then one colon and its port); the live link is not started\n"},
		{TEXT("-link=2001:db8:0:0:0:0:0:1:5000"),
			"Live link: -link=2001:db8:0:0:0:0:0:1:5000: IPv6 addresses are not taken (an IPv4 "
			"address or a host name, then :port); the live link is not started\n"},
		{TEXT("-link=127.1:4000"),
			"Live link: -link=127.1:4000: \"127.1\" is no dotted IPv4 address (four numbers 0 to 255); the live link is not started\n"},
		{TEXT("-link=999.1.1.1:4000"),
			"Live link: -link=999.1.1.1:4000: \"999.1.1.1\" is no dotted IPv4 address (four numbers 0 to 255); the live link is not started\n"},
		{TEXT("-link=0x7f000001:4000"),
			"Live link: -link=0x7f000001:4000: \"0x7f000001\" is no dotted IPv4 address (four numbers 0 to "
			"255); the live link is not started\n"},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(OpenTelling(Case.CommandLine), Case.Told) << FString(Case.CommandLine);
		ASSERT_NE(GameMode()->GetNetworkActor(), nullptr);
		EXPECT_EQ(Network(), nullptr) << FString(Case.CommandLine);
	}
}

TEST_F(LinkOptionsTest, LocalhostResolvesAndTheClientConnects)
{
	quarel_link::LinkConnection Host;
	ASSERT_TRUE(Host.listen("127.0.0.1", 0));
	const std::string Told = OpenTelling(FString::Printf(TEXT("-link=localhost:%d"), Host.boundPort()));
	EXPECT_EQ(Told, "");
	ASSERT_NE(Network(), nullptr);
	EXPECT_EQ(Network()->GetMode(), 2);
	ASSERT_TRUE(Host.accept(Deadline())) << Host.error();
	const quarel_link::Bytes Move = quarel_link::moveFrame(3, 0, 0);
	ASSERT_TRUE(Host.sendAll(Move.data(), Move.size(), Deadline()));
	APawn* Pawn = Controller()->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	const float Start = Pawn->GetRootComponent()->RelativeLocation.X;
	EXPECT_TRUE(WaitUntil([&] {
		Tick();
		return Pawn->GetRootComponent()->RelativeLocation.X == Start + 3.0f;
	}));
}

TEST_F(LinkOptionsTest, AnUnknownHostIsToldOnceAndTriedAgain)
{
	// A label over 63 characters: no system knows it, and no name server is asked.
	const FString Unknown = TEXT("no-such-host-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.test");
	::testing::internal::CaptureStderr();
	OpenLevel(FString(), TEXT("-link=") + Unknown + TEXT(":4000"));
	ASSERT_NE(Network(), nullptr);
	EXPECT_EQ(Network()->GetMode(), 2);
	EXPECT_TRUE(WaitUntil([&] { return Network()->GetCounters().FailedLookups >= 2; }, 5000));
	const std::string Told = ::testing::internal::GetCapturedStderr();
	EXPECT_EQ(Told,
		"Live link: host \"" + std::string(TCHAR_TO_UTF8(*Unknown)) + "\" is not known (Name or service not known); trying again every 0.5 s\n");
}

TEST_F(LinkOptionsTest, AHostThatRefusesIsToldOnceAndTriedAgain)
{
	// A port that was free a moment ago: nothing listens there now.
	quarel_link::LinkConnection Closed;
	ASSERT_TRUE(Closed.listen("127.0.0.1", 0));
	const int Port = Closed.boundPort();
	Closed.close();
	::testing::internal::CaptureStderr();
	OpenLevel(FString(), FString::Printf(TEXT("-link=\"127.0.0.1: %d\""), Port));
	ASSERT_NE(Network(), nullptr) << "the blank inside the value is no separator";
	EXPECT_EQ(Network()->GetMode(), 2);
	EXPECT_TRUE(WaitUntil([&] { return Network()->GetCounters().FailedConnects >= 2; }, 5000));
	const std::string Told = ::testing::internal::GetCapturedStderr();
	EXPECT_EQ(Told,
		"Live link: the host 127.0.0.1:" + std::to_string(Port) +
			" refused the connection (nothing listens on that port); trying again every 0.5 s\n");
}
