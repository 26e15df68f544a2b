/*
 * Checks that the frame reader cuts a byte stream into the same frames however the bytes are split
 * between reads. Cases builds streams with the results they should give, Feed runs one through a
 * new reader, and the table test compares the frames byte for byte with the stream. The reader
 * judges only the length: an unknown id still gives a frame, and the command registry then makes
 * nothing of it. Further tests cover Reset and the memory held while a long frame is arriving.
 */
#include "LiveLinkTestSupport.h"
#include "Networking/QuarelFrameReader.h"
#include "Networking/QuarelNetworkCommandFactory.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace LiveLinkTest;
using quarel_link::Bytes;

namespace
{
// The largest L accepted. A whole frame may be four bytes longer, as L does not count itself.
constexpr int32 Cap = FQuarelFrameReader::MaxFrameLength;

struct FFrameCase
{
	const char* Name;
	Bytes Stream;
	// Frame sizes read, in order.
	std::vector<int32> FrameSizes;
	// The command id each frame gives, 0 for none.
	std::vector<int32> CommandIds;
	bool bBadLength = false;
	bool bPartialAtEnd = false;
};

struct FFeedResult
{
	std::vector<Bytes> Frames;
	bool bBadLength = false;
	bool bPartial = false;
};

enum class EFeed
{
	Whole,
	ByteByByte,
	RandomChunks
};

// Hands the stream over in chunks and collects each finished frame. The fixed seed gives the same
// random chunks on every run, so a failure can be repeated.
FFeedResult Feed(const Bytes& Stream, EFeed Mode, uint32 Seed = 7)
{
	FFeedResult Result;
	FQuarelFrameReader Reader;
	std::mt19937 Random(Seed);
	size_t At = 0;
	while (At < Stream.size() && !Result.bBadLength)
	{
		size_t Chunk = Stream.size() - At;
		if (Mode == EFeed::ByteByByte) Chunk = 1;
		if (Mode == EFeed::RandomChunks) Chunk = std::min<size_t>(Chunk, 1 + Random() % 5000);
		int32 Offset = 0;
		// One chunk can hold several frames, and Consume stops at the end of each, so the rest is
		// offered again from Offset. The loop ends only if every call without a bad length
		// consumes something.
		while (Offset < static_cast<int32>(Chunk))
		{
			int32 Consumed = 0;
			const auto Status = Reader.Consume(Stream.data() + At + Offset, static_cast<int32>(Chunk) - Offset, Consumed);
			Offset += Consumed;
			if (Status == FQuarelFrameReader::EStatus::BadLength)
			{
				Result.bBadLength = true;
				// Leaves only the inner loop; the outer one stops through Result.bBadLength.
				break;
			}
			if (Status == FQuarelFrameReader::EStatus::Frame)
			{
				const TArray<uint8> Frame = Reader.TakeFrame();
				Result.Frames.emplace_back(Frame.GetData(), Frame.GetData() + Frame.Num());
			}
		}
		At += Chunk;
	}
	Result.bPartial = Reader.HasPartialFrame();
	return Result;
}

std::vector<FFrameCase> Cases()
{
	const Bytes Move = quarel_link::moveFrame(1, 2, 3);
	const Bytes Rotate = quarel_link::rotateFrame(4, 5);
	std::vector<FFrameCase> All;
	for (int32 Id : {1, 2, 101, 102, 103})
	{
		// L = 4: an empty payload; only transform and disable-keys accept it.
		All.push_back({"empty payload", RawFrame(4, Id), {8}, {Id == 101 || Id == 103 ? Id : 0}});
	}
	// An L below 4 has no room for an id, yet its bytes are read as a frame of L + 4, here 4 to 7.
	// The move after them shows that the reader is still in step.
	All.push_back(
		{"L 0 to 3, then a frame", Concat({Bytes{0, 0, 0, 0}, Bytes{1, 0, 0, 0, 9}, Bytes{2, 0, 0, 0, 9, 9}, Bytes{3, 0, 0, 0, 9, 9, 9}, Move}),
			{4, 5, 6, 7, 20}, {0, 0, 0, 0, 1}});
	All.push_back({"two frames in one read", Concat({Move, Rotate}), {20, 16}, {1, 2}});
	All.push_back({"L at the cap", RawFrame(Cap, 101, Bytes(Cap - 4, 0)), {Cap + 4}, {101}});
	// The move behind the bad length must not come out: without a usable L the reader cannot tell
	// where the next frame starts.
	All.push_back({"L above the cap", Concat({RawFrame(Cap + 1, 101), Move}), {}, {}, true});
	All.push_back({"negative L", Concat({RawFrame(-1, 1), Move}), {}, {}, true});
	All.push_back({"a frame, then a cut length", Concat({Move, Bytes{20, 0}}), {20}, {1}, false, true});
	All.push_back({"a cut payload", Bytes(Move.begin(), Move.end() - 1), {}, {}, false, true});
	for (int32 Id : {-1, 3, 100}) All.push_back({"no such command", RawFrame(16, Id, Bytes(12, 0)), {20}, {0}});
	return All;
}
}

TEST(LiveLinkFrames, TheTableReadsTheSameWholeByteByByteAndInRandomChunks)
{
	for (const FFrameCase& Case : Cases())
	{
		for (EFeed Mode : {EFeed::Whole, EFeed::ByteByByte, EFeed::RandomChunks})
		{
			const FFeedResult Result = Feed(Case.Stream, Mode);
			const std::string Where = std::string(Case.Name) + " / feed " + std::to_string(static_cast<int>(Mode));
			EXPECT_EQ(Result.bBadLength, Case.bBadLength) << Where;
			// After a bad length the reader holds that length: nothing more is read.
			if (!Case.bBadLength)
			{
				EXPECT_EQ(Result.bPartial, Case.bPartialAtEnd) << Where;
			}
			ASSERT_EQ(Result.Frames.size(), Case.FrameSizes.size()) << Where;
			size_t Offset = 0;
			for (size_t Index = 0; Index < Result.Frames.size(); ++Index)
			{
				const Bytes& Frame = Result.Frames[Index];
				ASSERT_EQ(static_cast<int32>(Frame.size()), Case.FrameSizes[Index]) << Where;
				EXPECT_TRUE(std::equal(Frame.begin(), Frame.end(), Case.Stream.begin() + Offset)) << Where;
				Offset += Frame.size();
				// The commands are checked in one mode only, as the frames of every mode were just
				// compared with the same bytes of the stream.
				if (Mode != EFeed::Whole) continue;
				TArray<uint8> Message = ToMessage(Frame);
				const auto Command = FQuarelNetworkCommandFactory::Get()->CreateCommandFromMessage(Message);
				EXPECT_EQ(Command.IsValid() ? Command->CommandID() : 0, Case.CommandIds[Index]) << Where;
			}
		}
	}
}

TEST(LiveLinkFrames, ResetDropsAPartialFrameAndMendsABadLength)
{
	FQuarelFrameReader Reader;
	const Bytes Bad = RawFrame(-5, 1);
	int32 Consumed = 0;
	EXPECT_EQ(Reader.Consume(Bad.data(), static_cast<int32>(Bad.size()), Consumed), FQuarelFrameReader::EStatus::BadLength);
	// A bad length stays bad for later calls until Reset.
	EXPECT_EQ(Reader.Consume(Bad.data(), static_cast<int32>(Bad.size()), Consumed), FQuarelFrameReader::EStatus::BadLength);
	Reader.Reset();
	const Bytes Move = quarel_link::moveFrame(1, 2, 3);
	EXPECT_EQ(Reader.Consume(Move.data(), 10, Consumed), FQuarelFrameReader::EStatus::NeedMore);
	EXPECT_TRUE(Reader.HasPartialFrame());
	Reader.Reset();
	EXPECT_FALSE(Reader.HasPartialFrame());
	// Fed from its first byte again. Had the ten earlier bytes been kept, the frame would end too
	// soon and fewer than 20 bytes would be consumed.
	EXPECT_EQ(Reader.Consume(Move.data(), static_cast<int32>(Move.size()), Consumed), FQuarelFrameReader::EStatus::Frame);
	EXPECT_EQ(Consumed, 20);
	EXPECT_EQ(Reader.TakeFrame().Num(), 20);
}

TEST(LiveLinkFrames, MemoryFollowsTheBytesThatCameNotTheAnnouncedLength)
{
	FQuarelFrameReader Reader;
	const Bytes Header = RawFrame(Cap, 1);
	int32 Consumed = 0;
	// Only the four length bytes go in. They announce a frame of the largest size, but no more
	// than 16 KiB may be held for it.
	ASSERT_EQ(Reader.Consume(Header.data(), 4, Consumed), FQuarelFrameReader::EStatus::NeedMore);
	EXPECT_TRUE(Reader.HasPartialFrame());
	EXPECT_LE(Reader.GetHeldCapacity(), 16 * 1024);
	// A megabyte of the payload: the memory held grows with it, within twice what came.
	const Bytes Payload(1024 * 1024, 0x5a);
	ASSERT_EQ(Reader.Consume(Payload.data(), static_cast<int32>(Payload.size()), Consumed), FQuarelFrameReader::EStatus::NeedMore);
	EXPECT_GE(Reader.GetHeldCapacity(), 1024 * 1024 + 4);
	EXPECT_LE(Reader.GetHeldCapacity(), 2 * (1024 * 1024 + 4));
	// The rest: the frame is whole, L + 4 bytes.
	const Bytes Rest(static_cast<size_t>(Cap) - Payload.size(), 0x5a);
	ASSERT_EQ(Reader.Consume(Rest.data(), static_cast<int32>(Rest.size()), Consumed), FQuarelFrameReader::EStatus::Frame);
	EXPECT_EQ(Reader.TakeFrame().Num(), Cap + 4);
}
