// Wire-format behaviour of the generated classes that scene files rely on.

#include "AnimationsAndSceneStates.pb.h"
#include "SceneNodes.pb.h"
#include "Section.pb.h"
#include "VRData.pb.h"
#include "WireBytes.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace WireBytes;
using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;

// The descriptor for FullName is looked up among the types linked into the test, and New() on its
// prototype makes an empty message that the caller owns. FullName needs the package prefix, as in
// "QuarelProtoBuf.Section", because the lookup result goes straight to GetPrototype.
std::unique_ptr<Message> NewMessage(const std::string& FullName)
{
	const Descriptor* Type = DescriptorPool::generated_pool()->FindMessageTypeByName(FullName);
	return std::unique_ptr<Message>(MessageFactory::generated_factory()->GetPrototype(Type)->New());
}

// A oneof member with a small payload: an empty message or a one-letter string.
std::string OneofMember(const Descriptor* Type, int Number)
{
	// Strings and messages are both length-delimited, so only the payload differs. "x" could not
	// serve for a message: its byte 0x78 reads as the tag of field 15 with a varint that never
	// follows, and parsing would fail.
	const FieldDescriptor* Member = Type->FindFieldByNumber(Number);
	return Field(Number, Member->type() == FieldDescriptor::TYPE_STRING ? "x" : "");
}

TEST(SchemaWireFormat, TheOneofMemberReadLastWins)
{
	struct FCase
	{
		std::string Message;
		int First;
		int Last;
	};
	// Several pairs run from a higher field number to a lower one, and KeyFrameManager appears in
	// both orders, so the result has to come from stream order and not from field numbers.
	const std::vector<FCase> Cases = {
		{"QuarelProtoBuf.SceneNode", 12, 15}, // nodeLight, then nodeEmitter
		{"QuarelProtoBuf.SceneNode", 16, 11}, // nodeClipPlane, then node3DObjectPacked
		{"QuarelProtoBuf.Section", 2, 3}, // Scenegraph, then SceneRenderInfo
		{"QuarelProtoBuf.MaterialData", 4, 15}, // Metal, then Water
		{"QuarelProtoBuf.BasicLight", 7, 10}, // spotlight, then directionallight
		{"QuarelProtoBuf.KeyFrameData", 21, 24}, // HideShow, then Transform
		{"QuarelProtoBuf.KeyFrameManager", 6, 7}, // sceneState, then SequenceGuid
		{"QuarelProtoBuf.KeyFrameManager", 7, 6}, // SequenceGuid, then sceneState
		{"QuarelProtoBuf.NodeEmitter", 3, 2}, // Fire, then Smoke
		{"QuarelProtoBuf.BasicAction", 4, 1}, // multi, then url
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Message + " " + std::to_string(Case.First) + " then " + std::to_string(Case.Last));
		std::unique_ptr<Message> Parsed = NewMessage(Case.Message);
		const Descriptor* Type = Parsed->GetDescriptor();
		// Serialized fields can simply be joined, so the two members form one valid message.
		// Reading the second one clears the first.
		ASSERT_TRUE(Parsed->ParseFromString(OneofMember(Type, Case.First) + OneofMember(Type, Case.Last)));
		// Reflection is used because the types are known here only by name.
		// GetOneofFieldDescriptor gives null when no member is set, hence the ASSERT before Set is
		// dereferenced.
		const FieldDescriptor* Set =
			Parsed->GetReflection()->GetOneofFieldDescriptor(*Parsed, Type->FindFieldByNumber(Case.Last)->containing_oneof());
		ASSERT_NE(Set, nullptr);
		EXPECT_EQ(Set->number(), Case.Last);
		EXPECT_FALSE(Parsed->GetReflection()->HasField(*Parsed, Type->FindFieldByNumber(Case.First)));
	}
}

TEST(SchemaWireFormat, SingularMessagesArrivingTwiceAreMerged)
{
	// Scenegraph twice in one section: the second adds to the first.
	QuarelProtoBuf::Section Section;
	// Field 2 is a oneof member, yet a repeat of the same message member merges instead of
	// starting afresh. The scale from the first part (field 22) and the mode from the second
	// (field 24) both survive.
	ASSERT_TRUE(Section.ParseFromString(Field(2, DoubleField(22, 2.0)) + Field(2, VarintField(24, 1))));
	ASSERT_EQ(Section.SectionData_case(), QuarelProtoBuf::Section::kScenegraph);
	EXPECT_EQ(Section.scenegraph().worldscalefactor(), 2.0);
	EXPECT_EQ(Section.scenegraph().navigationmode(), 1);

	// The same key-frame member twice is merged into one.
	QuarelProtoBuf::KeyFrameData Key;
	// Each occurrence of member 24 fills a different submessage: x of the rotation centre in the
	// first, m33 of the matrix in the second. A replacing parser would lose the 5.0.
	ASSERT_TRUE(Key.ParseFromString(Field(24, Field(1, DoubleField(1, 5.0))) + Field(24, Field(2, DoubleField(16, 1.0)))));
	EXPECT_EQ(Key.transform().centerofrotationhint().x(), 5.0);
	EXPECT_EQ(Key.transform().mmatrix().m33(), 1.0);
}

TEST(SchemaWireFormat, EmptyMembersAndMessagesEncodeAsTheirTagsAlone)
{
	QuarelProtoBuf::SceneNode ClipPlane;
	ClipPlane.mutable_nodeclipplane();
	// Field 16 gives the tag (16 << 3) | 2 = 130, which as a varint is 0x82 0x01, followed by
	// length 0. The explicit size 3 keeps the trailing zero byte, which would otherwise end the
	// string.
	EXPECT_EQ(ClipPlane.SerializeAsString(), std::string("\x82\x01\x00", 3));
	QuarelProtoBuf::SceneNode VRCam;
	VRCam.mutable_nodevrcam();
	// Field 17 gives (17 << 3) | 2 = 138, so 0x8a 0x01.
	EXPECT_EQ(VRCam.SerializeAsString(), std::string("\x8a\x01\x00", 3));

	QuarelProtoBuf::SceneNode Parsed;
	ASSERT_TRUE(Parsed.ParseFromString(std::string("\x82\x01\x00", 3)));
	EXPECT_EQ(Parsed.SubType_case(), QuarelProtoBuf::SceneNode::kNodeClipPlane);
	// ParseFromString clears the message first, so empty input also removes the member set by the
	// previous parse.
	ASSERT_TRUE(Parsed.ParseFromString(""));
	EXPECT_EQ(Parsed.SubType_case(), QuarelProtoBuf::SceneNode::SUBTYPE_NOT_SET);

	EXPECT_EQ(QuarelProtoBuf::VRSection().SerializeAsString(), "");
	QuarelProtoBuf::DockingInfo Dock;
	Dock.set_dockguid("");
	Dock.set_targetguid("");
	// An empty string equals the field's default and is not written, so setting it leaves no trace
	// on the wire.
	EXPECT_EQ(Dock.SerializeAsString(), "");
	// Reading an absent submessage returns its default instance, whose numbers are all zero. A
	// missing matrix therefore reads as zeros and not as the identity; has_relativematrix() tells
	// the two apart.
	EXPECT_FALSE(Dock.has_relativematrix());
	EXPECT_EQ(Dock.relativematrix().m00(), 0.0);
	EXPECT_EQ(Dock.relativematrix().m33(), 0.0);
}

TEST(SchemaWireFormat, RepeatedNumbersAcceptPackedAndSingleValues)
{
	// 0.25 and 0.5 as two single values (tag 0x11) and as one packed run (0x12).
	const std::string Single = DoubleField(2, 0.25) + DoubleField(2, 0.5);
	// DoubleField(0, ...) starts with a one-byte tag, which substr(1) cuts off to leave the eight
	// raw bytes. Two of them make the 16-byte payload, hence the length 0x10 checked below.
	const std::string Packed = Field(2, DoubleField(0, 0.25).substr(1) + DoubleField(0, 0.5).substr(1));
	ASSERT_EQ(Single[0], '\x11');
	ASSERT_EQ(Packed.substr(0, 2), std::string("\x12\x10"));

	QuarelProtoBuf::UVTable FromSingle, FromPacked;
	ASSERT_TRUE(FromSingle.ParseFromString(Single));
	ASSERT_TRUE(FromPacked.ParseFromString(Packed));
	EXPECT_EQ(std::vector<double>(FromSingle.uvs().begin(), FromSingle.uvs().end()), (std::vector<double>{0.25, 0.5}));
	// The writer uses the packed form whichever form was read, so a file with single values
	// changes its bytes when saved again.
	EXPECT_EQ(FromSingle.SerializeAsString(), Packed);

	// Both forms mixed in one field append in stream order.
	QuarelProtoBuf::PolyTable Polys;
	// The stream holds a single 7, a packed run of two one-byte varints, 1 and 2, and then a
	// single 3.
	ASSERT_TRUE(Polys.ParseFromString(VarintField(2, 7) + Field(2, "\x01\x02") + VarintField(2, 3)));
	EXPECT_EQ(std::vector<uint32_t>(Polys.polys().begin(), Polys.polys().end()), (std::vector<uint32_t>{7, 1, 2, 3}));
}

TEST(SchemaWireFormat, MapEntriesWithTheSameKeyKeepTheLaterValue)
{
	// On the wire a map is a repeated message with the key in field 1 and the value in field 2.
	// The outer 1 is the number of the map field itself.
	auto Entry = [](const std::string& Key, const std::string& Value) { return Field(1, Field(1, Key) + Field(2, Value)); };
	QuarelProtoBuf::Node3DObjectPacked Object;
	ASSERT_TRUE(Object.ParseFromString(Entry("Diffuse", "first") + Entry("Diffuse", "second")));
	ASSERT_EQ(Object.texturecoordinatetables().size(), 1u);
	EXPECT_EQ(Object.texturecoordinatetables().at("Diffuse"), "second");

	// Frame 5 twice, then an entry without a key, which lands on frame 0.
	QuarelProtoBuf::MapIntToKeyFrameData Keys;
	// Both entries for frame 5 carry HideShow (21), first with 0 and then with 1, so a true flag
	// shows that the later one counted. The last entry has only a value, Material (22), and its
	// missing key reads as 0.
	ASSERT_TRUE(Keys.ParseFromString(Field(1, VarintField(1, 5) + Field(2, Field(21, VarintField(1, 0)))) +
		Field(1, VarintField(1, 5) + Field(2, Field(21, VarintField(1, 1)))) + Field(1, Field(2, Field(22, "")))));
	ASSERT_EQ(Keys.map().size(), 2u);
	EXPECT_TRUE(Keys.map().at(5).hideshow().animatedhide());
	EXPECT_EQ(Keys.map().at(0).Subtype_case(), QuarelProtoBuf::KeyFrameData::kMaterial);

	// An entry without a value stores an empty timeline under its GUID.
	QuarelProtoBuf::KeyFrameManager Timeline;
	ASSERT_TRUE(Timeline.ParseFromString(Field(1, Field(1, "guid"))));
	EXPECT_EQ(Timeline.idstimelines().at("guid").map().size(), 0u);
}

TEST(SchemaWireFormat, NegativeIntegersTakeTenBytes)
{
	QuarelProtoBuf::ListDiagramLevel2Data Level2;
	Level2.set_parentindex(-1);
	// A negative value is sign-extended to 64 bits before encoding. At seven bits per byte that
	// takes ten bytes, and the tag adds one more.
	EXPECT_EQ(Level2.ByteSizeLong(), 11u);

	// Indexing the map is enough to insert a default value under frame -3, so the round trip below
	// tests the negative key.
	QuarelProtoBuf::MapIntToKeyFrameData Keys;
	(*Keys.mutable_map())[-3];
	QuarelProtoBuf::MapIntToKeyFrameData Parsed;
	ASSERT_TRUE(Parsed.ParseFromString(Keys.SerializeAsString()));
	EXPECT_EQ(Parsed.map().count(-3), 1u);
}

TEST(SchemaWireFormat, ProcessesAndDockingEntriesKeepTheirOrderThroughCopies)
{
	QuarelProtoBuf::VRSection Written;
	// The GUIDs are deliberately out of alphabetical order, so sorting anywhere on the way would
	// show.
	for (const char* Guid : {"c", "a", "b"})
	{
		Written.add_processes()->add_stepsinthisprocess()->set_guid(Guid);
		Written.add_dockinginformation()->set_dockguid(Guid);
	}
	QuarelProtoBuf::VRSection Parsed;
	ASSERT_TRUE(Parsed.ParseFromString(Written.SerializeAsString()));
	std::vector<std::string> Steps, Docks;
	for (const auto& Process : Parsed.processes())
	{
		// The step is read from a copy, so the nested list has to survive the copy constructor as
		// well as the parse.
		QuarelProtoBuf::DisassemblyProcess Copy(Process);
		Steps.push_back(Copy.stepsinthisprocess(0).guid());
	}
	for (const auto& Dock : Parsed.dockinginformation()) Docks.push_back(QuarelProtoBuf::DockingInfo(Dock).dockguid());
	EXPECT_EQ(Steps, (std::vector<std::string>{"c", "a", "b"}));
	EXPECT_EQ(Docks, Steps);
}

} // namespace
