/*
 * Checks the input script from its text to the player's keys. Loading turns lines into events
 * sorted by frame and collects complaints about bad lines, while a file that is not plain text is
 * refused as a whole. Applying a frame then looks up the mappings of the world's first player and
 * sets key values, and names without a mapping are told on stderr only at that point. File tests
 * write their inputs to a temporary folder; the mapping test builds a small world by hand.
 */
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "StandInInputScript.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace
{
TEST(StandInInputScript, ReadsEventsInFrameOrderAndReportsBadLines)
{
	FStandInInputScript Script;
	FString Error;
	// Comment and blank lines give no event but still count, so the bad lines are 6 to 9: a frame
	// that is no number, a negative frame, a missing value and a word too many.
	ASSERT_TRUE(Script.LoadFromString(TEXT("# a comment\n"
										   "5 Jump 1   # press\n"
										   "\n"
										   "2 MoveForward 0.5\n"
										   "5 Jump 0\n"
										   "x Jump 1\n"
										   "-1 Jump 1\n"
										   "3 Jump\n"
										   "4 Jump 1 extra\n"),
		Error));
	const TArray<FStandInInputScript::FEvent>& Events = Script.GetEvents();
	// Three good lines remain, sorted to frames 2, 5, 5. The sort must be stable: swapping the two
	// Jump events of frame 5 would turn a press and release into a key left down.
	ASSERT_EQ(Events.Num(), 3);
	EXPECT_EQ(Events[0].Frame, 2);
	EXPECT_EQ(Events[0].Name, FName(TEXT("MoveForward")));
	EXPECT_FLOAT_EQ(Events[0].Value, 0.5f);
	EXPECT_FLOAT_EQ(Events[1].Value, 1.0f) << "same frame: file order";
	EXPECT_FLOAT_EQ(Events[2].Value, 0.0f);
	for (const TCHAR* Line : {TEXT("line 6"), TEXT("line 7"), TEXT("line 8"), TEXT("line 9")}) EXPECT_TRUE(Error.Contains(Line)) << Line;
	EXPECT_FALSE(Error.Contains(TEXT("line 1:")));
	// The last event is at frame 5, so the script is finished from frame 6 on; during frame 5
	// there is still something to play.
	EXPECT_TRUE(Script.IsFinished(6));
	EXPECT_FALSE(Script.IsFinished(5));

	FString Missing;
	EXPECT_FALSE(FStandInInputScript().LoadFromFile(TEXT("/nonexistent/input.txt"), Missing));
	EXPECT_FALSE(Missing.IsEmpty());
}

TEST(StandInInputScript, PointerLinesMoveTheMousePressItsButtonsAndTurnItsWheel)
{
	using EKind = FStandInInputScript::FEvent::EKind;
	struct FCase
	{
		const TCHAR* Line;
		EKind Kind;
		FVector2D Position;
		FKey Button;
		float Value;
	};
	// Fields that a kind of line does not use must keep their defaults. MouseWheel in the last
	// case is an ordinary mapping name: only the whole word "wheel" starts a wheel line.
	const FCase Cases[] = {
		{TEXT("3 mouse 960 540.5"), EKind::Mouse, {960.0f, 540.5f}, FKey(), 0.0f},
		{TEXT("3 button Left Down"), EKind::Button, {}, EKeys::LeftMouseButton, 1.0f},
		{TEXT("3 button Right Up"), EKind::Button, {}, EKeys::RightMouseButton, 0.0f},
		{TEXT("3 button Middle Down # comment"), EKind::Button, {}, EKeys::MiddleMouseButton, 1.0f},
		{TEXT("3 wheel -2"), EKind::Wheel, {}, FKey(), -2.0f},
		{TEXT("3 MouseWheel 2"), EKind::Mapping, {}, FKey(), 2.0f},
	};
	for (const FCase& Case : Cases)
	{
		FStandInInputScript Script;
		FString Error;
		ASSERT_TRUE(Script.LoadFromString(Case.Line, Error));
		EXPECT_TRUE(Error.IsEmpty()) << TCHAR_TO_UTF8(Case.Line);
		ASSERT_EQ(Script.GetEvents().Num(), 1) << TCHAR_TO_UTF8(Case.Line);
		const FStandInInputScript::FEvent& Event = Script.GetEvents()[0];
		EXPECT_EQ(Event.Frame, 3);
		EXPECT_EQ(Event.Kind, Case.Kind) << TCHAR_TO_UTF8(Case.Line);
		EXPECT_EQ(Event.Position, Case.Position) << TCHAR_TO_UTF8(Case.Line);
		EXPECT_EQ(Event.Button, Case.Button) << TCHAR_TO_UTF8(Case.Line);
		EXPECT_EQ(Event.Value, Case.Value) << TCHAR_TO_UTF8(Case.Line);
	}

	const struct
	{
		const TCHAR* Line;
		const TCHAR* Expected;
	} Bad[] = {
		{TEXT("1 mouse 10"), TEXT("line 1: expected <frame> mouse <x> <y>")},
		{TEXT("1 mouse 10 20 30"), TEXT("line 1: expected <frame> mouse <x> <y>")},
		{TEXT("1 mouse nan 20"), TEXT("line 1: expected <frame> mouse <x> <y>")},
		{TEXT("1 button Left"), TEXT("line 1: expected <frame> button Left|Right|Middle Down|Up")},
		{TEXT("1 button Back Down"), TEXT("line 1: expected <frame> button Left|Right|Middle Down|Up")},
		{TEXT("1 button left down"), TEXT("line 1: expected <frame> button Left|Right|Middle Down|Up")},
		{TEXT("1 wheel"), TEXT("line 1: expected <frame> wheel <notches>")},
		{TEXT("1 wheel inf"), TEXT("line 1: expected <frame> wheel <notches>")},
	};
	for (const auto& Case : Bad)
	{
		FStandInInputScript Script;
		FString Error;
		// A bad line does not fail the load; it only leaves a message and no event.
		ASSERT_TRUE(Script.LoadFromString(Case.Line, Error));
		// Text loaded from a string has no file prefix, so the message begins with the line
		// number. TrimEnd takes off the line end that follows each message.
		EXPECT_EQ(Error.TrimEnd(), FString(Case.Expected)) << TCHAR_TO_UTF8(Case.Line);
		EXPECT_EQ(Script.GetEvents().Num(), 0) << TCHAR_TO_UTF8(Case.Line);
	}
}

TEST(StandInInputScript, ReadsOnlyRegularTextFilesAndNamesTheFileAndReason)
{
	// The process id keeps test runs going on at the same time out of each other's folder.
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("input_script_test_" + std::to_string(::getpid()));
	std::filesystem::remove_all(Folder);
	std::filesystem::create_directories(Folder);
	const std::filesystem::path Fifo = Folder / "pipe.txt";
	// Opening a pipe for reading blocks until a writer comes, and none does here, so a loader that
	// opened it in the usual way would hang instead of failing.
	ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
	const std::filesystem::path WithNul = Folder / "nul.txt";
	// The length is given because a string built from the literal alone would stop at the NUL: 9
	// bytes for the first line, 2 for the NUL and line end, 9 for the last make 20.
	std::ofstream(WithNul, std::ios::binary) << std::string("0 Jump 1\n\0\n5 Jump 0\n", 20);
	const std::filesystem::path Binary = Folder / "binary.txt";
	std::ofstream(Binary, std::ios::binary) << "0 Jump 1\n\x7f\x01ELF\n";
	// Binary bytes well past the start, after 5,000 good lines' worth of text.
	const std::filesystem::path LateBinary = Folder / "late-binary.txt";
	// Offsets count from 0: 5000 line ends and the 9 bytes of the good line put 0x02 at byte 5009.
	// A check of only the file's beginning would miss it.
	std::ofstream(LateBinary, std::ios::binary) << std::string(5000, '\n') << "0 Jump 1\n\x02\x03\n";
	const std::filesystem::path NotUtf8 = Folder / "latin1.txt";
	// 0xE9 opens a three-byte sequence in UTF-8, but a line end follows where a continuation byte
	// is due.
	std::ofstream(NotUtf8, std::ios::binary) << "0 Jump 1 # caf\xE9\n";
	const std::filesystem::path Surrogate = Folder / "surrogate.txt";
	// These three bytes have the shape of a UTF-8 sequence but encode the surrogate U+D800, which
	// UTF-8 does not allow. Being in a comment does not excuse them.
	std::ofstream(Surrogate, std::ios::binary) << "0 Jump 1 # \xED\xA0\x80\n";
	const std::filesystem::path Utf8 = Folder / "utf8.txt";
	// Sequences of two, three and four bytes, which must all pass.
	std::ofstream(Utf8, std::ios::binary) << "0 Jump 1 # caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n5 Jump 0\n";
	const std::filesystem::path Script = Folder / "script.txt";
	// The byte-order mark is a literal of its own because a hex escape takes in all the hex digits
	// after it, and the script's text begins with the digit 0.
	std::ofstream(Script, std::ios::binary) << "\xEF\xBB\xBF"
											<< "0 Jump 1\n5 Jump 0\r\n\t# tabbed\n";

	struct FCase
	{
		std::filesystem::path Path;
		const TCHAR* Reason;
	};
	const FCase Cases[] = {
		{Folder, TEXT("not a regular file")},
		{Fifo, TEXT("not a regular file")},
		{"/dev/zero", TEXT("not a regular file")},
		{WithNul, TEXT("holds a NUL byte (not text)")},
		{Binary, TEXT("not text (control byte 0x7F at byte 9)")},
		{Folder / "missing.txt", TEXT("no such file")},
		{LateBinary, TEXT("not text (control byte 0x02 at byte 5009)")},
		{NotUtf8, TEXT("not text (byte 0xE9 at byte 14 is not UTF-8)")},
		{Surrogate, TEXT("not text (byte 0xED at byte 11 is not UTF-8)")},
		{Utf8, nullptr},
		{Script, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		FStandInInputScript Loaded;
		FString Error;
		const FString Path(Case.Path.c_str());
		// A null Reason marks a file that must load; both such files hold two events.
		EXPECT_EQ(Loaded.LoadFromFile(Path, Error), Case.Reason == nullptr) << Case.Path;
		if (!Case.Reason)
		{
			EXPECT_TRUE(Error.IsEmpty()) << "a byte-order mark is no bad line: " << TCHAR_TO_UTF8(*Error);
			EXPECT_EQ(Loaded.GetEvents().Num(), 2);
			continue;
		}
		// A refused file gives one message without a line end, unlike the messages about lines,
		// and leaves no events behind.
		EXPECT_EQ(Error, FString(TEXT("Input script ")) + Path + TEXT(": ") + Case.Reason) << TCHAR_TO_UTF8(*Error);
		EXPECT_EQ(Loaded.GetEvents().Num(), 0);
	}

	const std::filesystem::path BadLine = Folder / "bad-line.txt";
	std::ofstream(BadLine, std::ios::binary) << "0 Jump 1\nJump 1\n";
	FStandInInputScript Loaded;
	FString Error;
	const FString Path(BadLine.c_str());
	EXPECT_TRUE(Loaded.LoadFromFile(Path, Error));
	// "Jump" stands where the frame number belongs. The first line is good, so the load succeeds
	// with this single complaint.
	EXPECT_EQ(Error, FString(TEXT("Input script ")) + Path + TEXT(", line 2: no frame\n"));
	std::filesystem::remove_all(Folder);
}

TEST(StandInInputScript, PressesActionKeysAndHoldsAxisValuesThroughTheMappings)
{
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	APlayerController* Player = World->SpawnActor<APlayerController>();
	// Apply finds the player through the world's controllers, and the player needs an input object
	// to receive the keys.
	World->AddController(Player);
	if (!Player->PlayerInput) Player->PlayerInput = NewObject<UPlayerInput>(Player);
	UPlayerInput* Input = Player->PlayerInput;
	// Mappings the input object may have started with are dropped, so the three added below are
	// the only ones names can resolve to.
	Input->ActionMappings.Reset();
	Input->AxisMappings.Reset();
	Input->AddActionMapping(FInputActionKeyMapping(TEXT("Jump"), FKey(TEXT("SpaceBar"))));
	Input->AddAxisMapping(FInputAxisKeyMapping(TEXT("MoveForward"), FKey(TEXT("W")), 1.0f));
	Input->AddAxisMapping(FInputAxisKeyMapping(TEXT("LookUp"), FKey(TEXT("Down")), -1.0f));

	FStandInInputScript Script;
	FString Error;
	ASSERT_TRUE(Script.LoadFromString(TEXT("0 Jump 1\n0 MoveForward 0.5\n0 LookUp 0.25\n0 Nothing 1\n1 Jump 0\n"), Error));
	testing::internal::CaptureStderr();
	Script.Apply(World, 0);
	// The unknown name passed the load without failing it and is told when its frame plays, with
	// the line number kept in the event.
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "line 4: no mapping named Nothing\n");
	EXPECT_TRUE(Input->IsPressed(FKey(TEXT("SpaceBar"))));
	EXPECT_FLOAT_EQ(Input->GetKeyValue(FKey(TEXT("W"))), 0.5f);
	// The script gives the axis value, so the key gets that value divided by the mapping's scale:
	// 0.25 / -1 = -0.25.
	EXPECT_FLOAT_EQ(Input->GetKeyValue(FKey(TEXT("Down"))), -0.25f) << "the key value that the mapping scales to the scripted value";
	Script.Apply(World, 1);
	EXPECT_FALSE(Input->IsPressed(FKey(TEXT("SpaceBar"))));
	// Played again from an earlier frame, the script finds its place.
	Script.Apply(World, 0);
	// The cursor stood past the last event after frame 1; going back to frame 0 must rewind it, or
	// the press would not play again.
	EXPECT_TRUE(Input->IsPressed(FKey(TEXT("SpaceBar"))));
	// Jumping from frame 0 to 7 passes over frame 1 without playing it, so its release is dropped,
	// not caught up.
	Script.Apply(World, 7);
	EXPECT_TRUE(Input->IsPressed(FKey(TEXT("SpaceBar")))) << "frame 1's release lies behind a skipped frame";

	// Play ends before the world is marked and collected, so that its objects do not linger into
	// later tests.
	World->EndPlayAndCleanup(EEndPlayReason::Quit);
	World->MarkPendingKill();
	CollectGarbage();
}
}
