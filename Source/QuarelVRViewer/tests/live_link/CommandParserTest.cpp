/*
 * Checks how the bytes of one live link frame become a command object, and which frames are
 * refused. A frame is a little-endian length L, a command id and a payload, where L counts the id
 * and the payload but not its own four bytes. Some tests go through the shared registry, which
 * picks the factory by id; others hand the frame to one factory through Parse to look at the
 * fields of the resulting command. Refused frames give a null command, while bad records or
 * unknown keys inside an accepted frame are only left out.
 */
#include "LiveLinkTestSupport.h"
#include "Networking/QuarelCharacterNetworkCommands.h"
#include "Networking/QuarelDisableKeyNetworkCommand.h"
#include "Networking/QuarelHideShowNetworkCommand.h"
#include "Networking/QuarelNetworkCommandFactory.h"
#include "Networking/QuarelTransformNetworkCommand.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace LiveLinkTest;
using quarel_link::Bytes;

namespace
{
// Calls the factory directly, past the registry, and takes ownership of the raw pointer it
// returns. The cast is unchecked, so FCommand must be the type that this factory creates.
template <typename FCommand>
std::unique_ptr<FCommand> Parse(IQuarelNetCmdFactory&& Factory, const Bytes& Frame)
{
	TArray<uint8> Message = ToMessage(Frame);
	return std::unique_ptr<FCommand>(static_cast<FCommand*>(Factory.CreateCommand(Message)));
}

Bytes Floats(std::initializer_list<float> Values)
{
	Bytes Out;
	for (float Value : Values) quarel_link::appendFloat(Out, Value);
	return Out;
}

// Copies exactly Size bytes, so NUL bytes inside the text survive. A text shorter than 36
// characters needs its own Size, or the copy reads past its end.
Bytes Guid(const char* Text, size_t Size = 36)
{
	return Bytes(Text, Text + Size);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
}

TEST(LiveLinkParsers, TheGoldenMoveFrameMovesByOneTwoThree)
{
	// L is 0x10 = 16: four bytes of id and three floats of four, 20 bytes in all with the length.
	// The floats 1, 2 and 3 are 0x3f800000, 0x40000000 and 0x40400000, lowest byte first. Written
	// out by hand, the bytes do not depend on the frame builders used elsewhere.
	const Bytes Golden = {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40};
	TArray<uint8> Message = ToMessage(Golden);
	const auto Command = FQuarelNetworkCommandFactory::Get()->CreateCommandFromMessage(Message);
	ASSERT_TRUE(Command.IsValid());
	ASSERT_EQ(Command->CommandID(), 1);
	EXPECT_EQ(static_cast<FQuarelMoveCharacterNetworkCommand*>(Command.Get())->GetOffset(), FVector(1, 2, 3));
}

TEST(LiveLinkParsers, LengthMinimumsShortMessagesAndNonFiniteValues)
{
	// RawFrame writes the given L whatever the payload's real size, so the two can disagree. The
	// minimums are 4 + 12 = 16 for a move, 4 + 8 = 12 for a rotation and 4 + 36 + 4 = 44 for hide.
	// "move L 15" still carries all three floats, so it is L itself that gets it refused.
	const struct
	{
		const char* Name;
		int32 Id;
		Bytes Frame;
		bool bAccepted;
	} Cases[] = {
		{"move L 16", 1, RawFrame(16, 1, Floats({1, 2, 3})), true},
		{"move L 15", 1, RawFrame(15, 1, Floats({1, 2, 3})), false},
		{"move longer than needed", 1, RawFrame(20, 1, Floats({1, 2, 3, 4})), true},
		{"move shorter message than L", 1, RawFrame(16, 1, Floats({1, 2})), false},
		{"move NaN", 1, RawFrame(16, 1, Floats({1, NaN, 3})), false},
		{"move infinite", 1, RawFrame(16, 1, Floats({Inf, 2, 3})), false},
		{"rotate L 12", 2, RawFrame(12, 2, Floats({1, 2})), true},
		{"rotate L 11", 2, RawFrame(11, 2, Floats({1, 2})), false},
		{"rotate NaN", 2, RawFrame(12, 2, Floats({NaN, 2})), false},
		{"hide L 44", 102, RawFrame(44, 102, Concat({Guid("node", 4), Bytes(32, 0), Floats({0})})), true},
		{"hide L 43", 102, RawFrame(43, 102, Concat({Guid("node", 4), Bytes(32, 0), Floats({0})})), false},
		{"hide L 40", 102, RawFrame(40, 102, Concat({Guid("node", 4), Bytes(32, 0)})), false},
		{"keys shorter message than L", 103, RawFrame(12, 103, Bytes(4, 0)), false},
	};
	for (const auto& Case : Cases)
	{
		TArray<uint8> Message = ToMessage(Case.Frame);
		const auto Command = FQuarelNetworkCommandFactory::Get()->CreateCommandFromMessage(Message);
		EXPECT_EQ(Command.IsValid(), Case.bAccepted) << Case.Name;
		if (Command.IsValid())
		{
			EXPECT_EQ(Command->CommandID(), Case.Id) << Case.Name;
		}
	}
}

TEST(LiveLinkParsers, RotateHoldsPitchAndYawWithoutRoll)
{
	const auto Rotate = Parse<FQuarelRotateCharacterNetworkCommand>(FQuarelNetCmdRotateCharacterFactory(), quarel_link::rotateFrame(-3.5f, 12.25f));
	ASSERT_TRUE(Rotate);
	EXPECT_EQ(Rotate->GetRotation(), FRotator(-3.5f, 12.25f, 0.0f));
}

TEST(LiveLinkParsers, GuidsDropNulBytesAndAreLowerCased)
{
	// Nine bytes with NULs between them, padded to the fixed 36. The Z in the last place shows
	// that reading goes on past the NULs instead of stopping at the first.
	Bytes Mixed = Guid("AB\0Cd-\0\0E", 9);
	Mixed.resize(36, 0);
	Mixed[35] = 'Z';
	// The flag after the guid: 7 has to read as show, so not every value other than zero means
	// hide.
	quarel_link::appendInt32(Mixed, 7);
	const auto Show = Parse<FQuarelHideShowNetworkCommand>(FQuarelNetCmdHideShowFactory(), quarel_link::frame(102, Mixed));
	ASSERT_TRUE(Show);
	// Case-sensitive on purpose: comparing FStrings with == ignores case and would also pass if
	// the guid were not lower-cased.
	EXPECT_TRUE(Show->GetGuid().Equals(TEXT("abcd-ez"), ESearchCase::CaseSensitive));
	EXPECT_FALSE(Show->IsHide());
	const auto Hide = Parse<FQuarelHideShowNetworkCommand>(FQuarelNetCmdHideShowFactory(), quarel_link::hideShowFrame("N", true));
	ASSERT_TRUE(Hide);
	EXPECT_TRUE(Hide->IsHide());
}

TEST(LiveLinkParsers, TransformRecordsAreWholeMirroredAndFinite)
{
	// Values 1..16 in wire order: every element lands in its own place, with its own sign.
	quarel_link::Matrix Values;
	for (int32 Index = 0; Index < 16; ++Index) Values[Index] = Index + 1;
	const auto Transform = Parse<FQuarelTransformNetworkCommand>(FQuarelNetCmdTransformFactory(), quarel_link::transformFrame({{"T-One", Values}}));
	ASSERT_TRUE(Transform);
	ASSERT_EQ(Transform->GetTransforms().Num(), 1);
	EXPECT_TRUE(Transform->GetTransforms()[0].Key.Equals(TEXT("t-one"), ESearchCase::CaseSensitive));
	const FMatrix& M = Transform->GetTransforms()[0].Value;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			// The wire index is 4 * Column + Row, and the sign flips in row 0 for columns 1 and 2
			// and in column 0 below row 0. So M[0][1] is -5, M[1][2] is 10 and the last row reads
			// -4, 8, 12, 16; M[0][3] keeps its sign as 13.
			const bool bNegated = (Row == 0 && (Column == 1 || Column == 2)) || (Column == 0 && Row > 0);
			const float Expected = static_cast<float>(4 * Column + Row + 1) * (bNegated ? -1.0f : 1.0f);
			EXPECT_EQ(M.M[Row][Column], Expected) << Row << "," << Column;
		}
	}

	// L = 4: no records. A partial tail and a record with NaN are left out.
	const auto Empty = Parse<FQuarelTransformNetworkCommand>(FQuarelNetCmdTransformFactory(), RawFrame(4, 101));
	ASSERT_TRUE(Empty);
	EXPECT_EQ(Empty->GetTransforms().Num(), 0);
	quarel_link::Matrix Broken = quarel_link::translationMatrix(1, 2, 3);
	Broken[5] = std::numeric_limits<double>::quiet_NaN();
	// Finite as a double but far beyond the float range of about 3.4e38, so the finite check has
	// to hold for the value as a float too.
	quarel_link::Matrix Huge = quarel_link::translationMatrix(1e300, 0, 0);
	Bytes Frame = quarel_link::transformFrame({{"a", Values}, {"b", Broken}, {"c", Huge}, {"d", Values}});
	Frame.insert(Frame.end(), 100, 0);
	// The 100 added bytes count only if L covers them. Rewriting the two low bytes is enough while
	// the frame stays below 64 KiB.
	Frame[0] = static_cast<uint8>(Frame.size() - 4);
	Frame[1] = static_cast<uint8>((Frame.size() - 4) >> 8);
	const auto Mixed = Parse<FQuarelTransformNetworkCommand>(FQuarelNetCmdTransformFactory(), Frame);
	ASSERT_TRUE(Mixed);
	// Only b and c are lost; a bad record does not end the reading, so d after them still arrives,
	// in its order.
	ASSERT_EQ(Mixed->GetTransforms().Num(), 2);
	EXPECT_EQ(Mixed->GetTransforms()[0].Key, FString(TEXT("a")));
	EXPECT_EQ(Mixed->GetTransforms()[1].Key, FString(TEXT("d")));
}

TEST(LiveLinkParsers, KeyCodesMapThroughTheTableAndUnknownOnesAreDropped)
{
	Bytes Frame = quarel_link::disableKeysFrame({0x01000012, 0x31, 0x01000014, 0x41});
	Frame.push_back(0x20); // a partial code is not read
	// L has to cover the extra byte as well. It is small here, so the lowest byte takes the
	// addition without a carry.
	Frame[0] += 1;
	const auto Keys = Parse<FQuarelDisableKeyNetworkCommand>(FQuarelNetCmdDisableKeyFactory(), Frame);
	ASSERT_TRUE(Keys);
	// Of the four whole codes 0x31 has no key and is dropped. 0x01000012 and 0x01000014 both give
	// Gamepad_LeftX, and both entries are kept.
	ASSERT_EQ(Keys->GetKeys().Num(), 3);
	EXPECT_EQ(Keys->GetKeys()[0], EKeys::Gamepad_LeftX);
	EXPECT_EQ(Keys->GetKeys()[1], EKeys::Gamepad_LeftX);
	EXPECT_EQ(Keys->GetKeys()[2], EKeys::Gamepad_FaceButton_Bottom);

	// Several codes share a key, such as 0x34 and 0x36. The last three entries are codes without a
	// key, which must give EKeys::Invalid.
	const struct
	{
		int32 Code;
		FKey Key;
	} Table[] = {{0x20, EKeys::Gamepad_LeftTrigger}, {0x32, EKeys::Gamepad_RightY}, {0x34, EKeys::Gamepad_RightX}, {0x36, EKeys::Gamepad_RightX},
		{0x37, EKeys::Gamepad_LeftThumbstick}, {0x38, EKeys::Gamepad_RightY}, {0x39, EKeys::Gamepad_RightThumbstick},
		{0x41, EKeys::Gamepad_FaceButton_Bottom}, {0x42, EKeys::Gamepad_FaceButton_Right}, {0x46, EKeys::Gamepad_DPad_Left},
		{0x47, EKeys::Gamepad_DPad_Down}, {0x48, EKeys::Gamepad_DPad_Right}, {0x54, EKeys::Gamepad_DPad_Up}, {0x58, EKeys::Gamepad_FaceButton_Left},
		{0x5A, EKeys::Gamepad_FaceButton_Top}, {0x01000013, EKeys::Gamepad_LeftY}, {0x01000015, EKeys::Gamepad_LeftY},
		{0x01000020, EKeys::Gamepad_LeftShoulder}, {0x01000021, EKeys::Gamepad_RightTrigger}, {0x01000023, EKeys::Gamepad_RightShoulder},
		{0x31, EKeys::Invalid}, {0x61, EKeys::Invalid}, {-1, EKeys::Invalid}};
	for (const auto& Entry : Table) EXPECT_EQ(FQuarelNetCmdDisableKeyFactory::MapQuarelXBoxKeys(Entry.Code), Entry.Key) << Entry.Code;
}

TEST(LiveLinkParsers, TheRegistryKnowsFiveIdsAndReRegisteringReplaces)
{
	FQuarelNetworkCommandFactory* Registry = FQuarelNetworkCommandFactory::Get();
	EXPECT_EQ(Registry, FQuarelNetworkCommandFactory::Get());
	EXPECT_EQ(Registry->NumFactories(), 5);
	// The registry is one object for the whole process, so registering again must replace the
	// entries by id and leave the count at five.
	Registry->RegisterNetCmdFactories();
	EXPECT_EQ(Registry->NumFactories(), 5);
	// Nothing, a length alone, and seven bytes, one short of the length and id together: the
	// registry must refuse these before it reads an id.
	for (const Bytes& Short : {Bytes{}, Bytes{4, 0, 0, 0}, Bytes{4, 0, 0, 0, 1, 0, 0}})
	{
		TArray<uint8> Message = ToMessage(Short);
		EXPECT_FALSE(Registry->CreateCommandFromMessage(Message).IsValid());
	}
}
