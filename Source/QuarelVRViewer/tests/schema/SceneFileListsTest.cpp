// Reading a scene file list by list takes and refuses exactly the files the
// whole parse does, and gives the same document once its lists are read.

#include "Document.pb.h"
#include "QuarelSceneFile.h"
#include "QuarelSceneLists.h"
#include "ReassembledDocument.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace WireBytes;
using QuarelProtoBuf::Document;
using QuarelProtoBuf::SceneGraph;
using ReassembledDocument::DeterministicBytes;
using ReassembledDocument::Reassemble;

class SceneFileLists : public ::testing::Test
{
protected:
	void SetUp() override { std::filesystem::create_directories(Folder); }
	void TearDown() override { std::filesystem::remove_all(Folder); }

	std::string Write(const std::string& Bytes)
	{
		std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
		return Path.string();
	}

	// Both reads of the same bytes agree; true when they took the file.
	bool ExpectSameAsWhole(const std::string& Bytes)
	{
		Write(Bytes);
		Document Whole, Rest;
		FQuarelSceneLists Lists;
		const FQuarelSceneFileResult WholeResult = ParseQuarelSceneFile(Path.string(), Whole);
		const FQuarelSceneFileResult ByLists = ParseQuarelSceneFileByLists(Path.string(), Rest, Lists);
		EXPECT_EQ(ByLists.Status, WholeResult.Status);
		EXPECT_EQ(ByLists.Problem, WholeResult.Problem);
		if (!ByLists || !WholeResult)
		{
			EXPECT_EQ(Rest.ByteSizeLong(), 0u);
			EXPECT_EQ(Lists.OfSection(0), nullptr);
			return false;
		}
		EXPECT_TRUE(Reassemble(Lists, Rest));
		// The reader has no use for unknown fields: entries keep theirs.
		Rest.DiscardUnknownFields();
		EXPECT_EQ(DeterministicBytes(Rest), DeterministicBytes(Whole)) << Rest.DebugString() << "\nagainst\n" << Whole.DebugString();
		return true;
	}

	// A folder per test: the tests run in parallel.
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() /
		("scene-file-lists-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
	const std::filesystem::path Path = Folder / "scene.vrzel";
};

// A graph with some of everything, lists and other fields interleaved.
Document RichDocument()
{
	Document Written;
	Written.set_documentname("rich");
	Written.add_sections()->set_name("before");
	QuarelProtoBuf::Section* Section = Written.add_sections();
	Section->set_name("graph");
	SceneGraph* Graph = Section->mutable_scenegraph();
	Graph->set_worldscalefactor(2.5);
	Graph->set_navigationmode(1);
	Graph->mutable_startingposition()->set_x(1.0);
	for (int Index = 0; Index < 3; ++Index)
	{
		const std::string Id = std::to_string(Index);
		QuarelProtoBuf::SceneNode* Node = Graph->add_scenenodes();
		Node->set_guid("n" + Id);
		Node->set_parentguid(Index ? "n0" : "");
		Node->set_transformguid("t" + Id);
		QuarelProtoBuf::Node3DObjectPacked* Packed = Node->mutable_node3dobjectpacked();
		Packed->set_verticestable("v" + Id);
		(*Packed->mutable_texturecoordinatetables())["Diffuse"] = "uv" + Id;
		Graph->add_transforms()->set_guid("t" + Id);
		Graph->mutable_transforms(Index)->mutable_transformmatrix()->set_m00(Index);
		QuarelProtoBuf::Vector3DTable* Vertices = Graph->add_vertices();
		Vertices->set_guid("v" + Id);
		Vertices->add_vectors(0.5 * Index);
		Graph->add_normals()->set_guid("nv" + Id);
		Graph->add_texturecoordinates()->add_uvs(Index);
		Graph->add_polygons()->add_polys(Index);
	}
	Graph->add_materials()->set_guid("m");
	Graph->add_lights()->set_guid("l");
	Written.add_sections()->mutable_animation();
	return Written;
}

TEST_F(SceneFileLists, ARichDocumentReadsBackAsTheWholeParseGivesIt)
{
	const Document Written = RichDocument();
	ASSERT_TRUE(ExpectSameAsWhole(Written.SerializeAsString()));

	// The lists stay out of the rest of the document.
	Document Rest;
	FQuarelSceneLists Lists;
	ASSERT_TRUE(ParseQuarelSceneFileByLists(Path.string(), Rest, Lists));
	EXPECT_EQ(Rest.sections(1).scenegraph().scenenodes_size(), 0);
	EXPECT_EQ(Rest.sections(1).scenegraph().materials_size(), 1);
	EXPECT_EQ(Lists.OfSection(1)->Of(EQuarelSceneList::SceneNodes).size(), 3u);
	EXPECT_EQ(Lists.OfSection(0)->Of(EQuarelSceneList::SceneNodes).size(), 0u);
	EXPECT_EQ(Lists.OfSection(3), nullptr);
}

// Encodings no writer of ours produces, with protobuf's rules for them.
TEST_F(SceneFileLists, GraphsInPartsReplacedOrWithStrayFieldsMergeAsProtobufDoes)
{
	const std::string Node = Field(1, Field(1, "n"));
	const std::string OtherNode = Field(1, Field(1, "o"));
	const std::string Table = Field(4, Field(1, "v"));
	const std::string Animation = Field(4, "");
	struct FCase
	{
		const char* What;
		std::string Bytes;
	};
	const std::vector<FCase> Cases = {
		{"a graph in two parts", Field(4, Field(2, Node + VarintField(24, 1)) + Field(2, OtherNode + Table))},
		{"a graph replaced by an animation", Field(4, Field(2, Node) + Animation)},
		{"a graph after an animation", Field(4, Field(2, Node) + Animation + Field(2, OtherNode))},
		{"a graph part with another section between", Field(4, Field(2, Node)) + Field(4, Field(2, OtherNode))},
		{"a node sent as a varint", Field(4, Field(2, VarintField(1, 7) + OtherNode))},
		{"a graph sent as a varint", Field(4, VarintField(2, 7) + Field(2, Node))},
		{"a section sent as a varint", VarintField(4, 1) + Field(4, Field(2, Node))},
		{"an empty entry", Field(4, Field(2, Field(1, "") + Field(7, "")))},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		EXPECT_TRUE(ExpectSameAsWhole(Case.Bytes));
	}
}

// Tags, lengths and groups around the lists, where the split reads the
// bytes itself: it must take exactly the encodings the parse takes.
TEST_F(SceneFileLists, EncodingsAroundTheListsAreJudgedAsByTheWholeParse)
{
	using namespace std::string_literals; // the bytes hold zeros
	const std::string Node = Field(1, Field(1, "n"));
	const auto InGraph = [&](const std::string& Fields) { return Field(4, Field(2, Fields + Node)); };
	// Five bytes for a length of 2 (the parse's longest), and six; two bytes
	// of fields to go with them.
	const std::string FiveByteTwo = "\x82\x80\x80\x80\x00"s;
	const std::string SixByteTwo = "\x82\x80\x80\x80\x80\x00"s;
	const std::string TwoBytes = VarintField(7, 1);
	const std::string Group = Tag(9, EWireType(3)) + VarintField(1, 2) + Tag(2, EWireType(3)) + Tag(2, EndGroup);
	struct FCase
	{
		const char* What;
		std::string Bytes;
	};
	const std::vector<FCase> Cases = {
		{"a tag in five bytes", "\x8a\x80\x80\x80\x00"s + VarintBytes(1) + "x" + InGraph("")},
		{"a tag in six bytes", "\x9a\x80\x80\x80\x80\x00"s + VarintBytes(1) + "x" + InGraph("")},
		{"a tag past 32 bits", "\x8a\x80\x80\x80\x10"s + VarintBytes(1) + "x"},
		{"a field numbered 0", VarintField(0, 1) + InGraph("")},
		{"a section's length in five bytes", Tag(4, LengthDelimited) + FiveByteTwo + TwoBytes},
		{"a section's length in six bytes", Tag(4, LengthDelimited) + SixByteTwo + TwoBytes},
		{"a stray field's length in six bytes", InGraph(Tag(9, LengthDelimited) + SixByteTwo + TwoBytes)},
		{"a node's length in six bytes", Field(4, Field(2, Tag(1, LengthDelimited) + SixByteTwo + TwoBytes))},
		{"a length of 2 GB", Tag(3, LengthDelimited) + VarintBytes(0x7fffffffu)},
		{"a group in the graph", InGraph(Group + Tag(9, EndGroup))},
		{"a group ended by another number", InGraph(Group + Tag(8, EndGroup))},
		{"a group without its end", InGraph(Group)},
		{"a group with a long tag inside", Field(4, Tag(9, EWireType(3)) + "\x88\x80\x80\x80\x80\x00\x01"s + Tag(9, EndGroup))},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ExpectSameAsWhole(Case.Bytes);
	}
}

// Faults inside an entry, which only the check of each entry finds.
TEST_F(SceneFileLists, AFaultInAnEntryRefusesTheFile)
{
	const auto InGraph = [](const std::string& Entry) { return Field(4, Field(2, Field(3, Field(1, "t")) + Entry)); };
	// A node whose action reaches nesting level Depth (the document is level
	// 0, the action level 4): action, basic action, multi-action, action...
	const auto NestedTo = [](int Depth) {
		const int Fields[] = {1, 4, 1};
		std::vector<int> Chain;
		for (int Level = 4; Level < Depth; ++Level) Chain.push_back(Fields[Chain.size() % 3]);
		std::string Action;
		for (auto Field = Chain.rbegin(); Field != Chain.rend(); ++Field) Action = WireBytes::Field(*Field, Action);
		return WireBytes::Field(4, WireBytes::Field(2, WireBytes::Field(1, WireBytes::Field(14, Action))));
	};
	struct FCase
	{
		const char* What;
		std::string Bytes;
		bool bParses;
	};
	const std::vector<FCase> Cases = {
		{"invalid UTF-8 in a node's GUID", InGraph(Field(1, Field(1, "\xff"))), false},
		{"invalid UTF-8 in a table's GUID", InGraph(Field(5, Field(1, "\xc3"))), false},
		{"a zero tag inside a node", InGraph(Field(1, Field(1, "n") + std::string(1, '\0'))), false},
		{"an end-group tag inside a table", InGraph(Field(7, Tag(3, EndGroup))), false},
		{"a length past its entry", InGraph(Field(1, Tag(1, LengthDelimited) + VarintBytes(5) + "ab")), false},
		{"a node nested to the limit", NestedTo(100), true},
		{"a node nested past the limit", NestedTo(101), false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		EXPECT_EQ(ExpectSameAsWhole(Case.Bytes), Case.bParses);
	}
}

TEST_F(SceneFileLists, EveryCutAndEveryBrokenByteIsJudgedAsByTheWholeParse)
{
	const std::string Whole = RichDocument().SerializeAsString();
	for (size_t Length = 0; Length < Whole.size(); ++Length)
	{
		SCOPED_TRACE("cut to " + std::to_string(Length));
		ExpectSameAsWhole(Whole.substr(0, Length));
	}
	for (size_t At = 0; At < Whole.size(); ++At)
	{
		for (const char Byte : {'\0', '\x7f', '\xff'})
		{
			SCOPED_TRACE("byte " + std::to_string(At) + " set to " + std::to_string(static_cast<unsigned char>(Byte)));
			std::string Broken = Whole;
			Broken[At] = Byte;
			ExpectSameAsWhole(Broken);
		}
	}
}

TEST_F(SceneFileLists, AFileCutAfterItsCheckEndsTheLists)
{
	const std::string Whole = RichDocument().SerializeAsString();
	Write(Whole);
	Document Rest;
	FQuarelSceneLists Lists;
	ASSERT_TRUE(ParseQuarelSceneFileByLists(Path.string(), Rest, Lists));
	// The nodes come first in the file: the last table is read after them.
	const std::vector<FQuarelSceneListEntry>& Polygons = Lists.OfSection(1)->Of(EQuarelSceneList::Polygons);
	QuarelProtoBuf::PolyTable Table;
	ASSERT_TRUE(Lists.ParseEntry(Polygons.back(), Table));
	EXPECT_EQ(Table.polys(0), 2u);

	const std::vector<FQuarelSceneListEntry>& Nodes = Lists.OfSection(1)->Of(EQuarelSceneList::SceneNodes);
	std::filesystem::resize_file(Path, Nodes[0].Offset + 1);
	QuarelProtoBuf::SceneNode Node;
	EXPECT_FALSE(Lists.ParseEntry(Nodes[0], Node));
	EXPECT_TRUE(Lists.ReadFailed());
	// Nothing more is read, also what was read before the cut.
	EXPECT_FALSE(Lists.ParseEntry(Polygons.back(), Table));
}

} // namespace
