/*
 * Feeds random and damaged bytes to the link's reading code through LiveLinkFuzz::FeedBytes, which
 * returns whether the run held and counts the commands. Both tests use fixed seeds and print the
 * round, so a failing input can be made again.
 */
#include "LiveLinkFuzzInput.h"
#include "LiveLinkTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using quarel_link::Bytes;

namespace
{
Bytes ValidStream()
{
	return LiveLinkTest::Concat({quarel_link::moveFrame(1, 2, 3), quarel_link::rotateFrame(4, 5),
		quarel_link::transformFrame({{"t", quarel_link::translationMatrix(1, 2, 3)}, {"u", quarel_link::translationMatrix(4, 5, 6)}}),
		quarel_link::hideShowFrame("node", true), quarel_link::disableKeysFrame({0x41, 0x01000012})});
}
}

TEST(LiveLinkFuzz, SeededGarbageNeverCrashesOrPassesTheCap)
{
	std::mt19937 Random(20);
	for (int32 Round = 0; Round < 300; ++Round)
	{
		Bytes Input(1 + Random() % 4096);
		for (uint8& Byte : Input) Byte = static_cast<uint8>(Random());
		// Small lengths now and then, so that garbage also reaches the parsers.
		for (size_t At = 1; At + 4 < Input.size(); At += 1 + Random() % 200)
		{
			Input[At + 1] = Input[At + 2] = Input[At + 3] = 0;
		}
		int32 Commands = 0;
		ASSERT_TRUE(LiveLinkFuzz::FeedBytes(Input.data(), Input.size(), Commands)) << Round;
	}
}

TEST(LiveLinkFuzz, MutatedFramesNeverCrashAndUntouchedOnesAllParse)
{
	Bytes Stream = ValidStream();
	// An extra byte ahead of the first frame; all five commands must still parse behind it.
	Stream.insert(Stream.begin(), 7);
	int32 Commands = 0;
	ASSERT_TRUE(LiveLinkFuzz::FeedBytes(Stream.data(), Stream.size(), Commands));
	EXPECT_EQ(Commands, 5);

	std::mt19937 Random(21);
	for (int32 Round = 0; Round < 2000; ++Round)
	{
		Bytes Mutated = Stream;
		const int32 Flips = 1 + Random() % 4;
		// The XOR value is 1 to 255, never 0, so each flip changes its byte.
		for (int32 Flip = 0; Flip < Flips; ++Flip) Mutated[Random() % Mutated.size()] ^= static_cast<uint8>(1 + Random() % 255);
		if (Random() % 4 == 0) Mutated.resize(Random() % Mutated.size());
		ASSERT_TRUE(LiveLinkFuzz::FeedBytes(Mutated.data(), Mutated.size(), Commands)) << Round;
		// Commands lives across the rounds, so this bound relies on FeedBytes setting the count
		// anew on each call.
		EXPECT_LE(Commands, 5) << Round;
	}
}
