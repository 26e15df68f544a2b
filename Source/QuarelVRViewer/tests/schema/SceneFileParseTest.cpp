// Reading a scene file whole or not at all.

#include "Document.pb.h"
#include "QuarelSceneFile.h"
#include "WireBytes.h"

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace WireBytes;
using QuarelProtoBuf::Document;

// Feeds hand-made bytes and real files to ParseQuarelSceneStream and ParseQuarelSceneFile and
// checks that the target document ends up either complete or empty, with a matching status,
// problem and log. Inputs are serialized documents, wire bytes put together field by field, or
// files in a temporary folder. The fixture's tests share its Parsed document and often fill it
// beforehand, so that a failed parse has something to clear. This list collects what reaches the
// fixture's log handler; SetUp empties it and TearDown expects it still empty.
std::vector<std::string> LeakedLog;

void RecordLeakedLog(google::protobuf::LogLevel, const char*, int, const std::string& Message)
{
	LeakedLog.push_back(Message);
}

// Every test runs with a recording handler installed: a parse must hand its
// messages to the caller and put this handler back.
class SceneFileParse : public ::testing::Test
{
protected:
	void SetUp() override
	{
		LeakedLog.clear();
		Previous = google::protobuf::SetLogHandler(&RecordLeakedLog);
	}
	void TearDown() override
	{
		// One call restores the old handler and tells which one was installed: a parse that left
		// its own handler behind would show up here.
		EXPECT_EQ(google::protobuf::SetLogHandler(Previous), &RecordLeakedLog);
		EXPECT_TRUE(LeakedLog.empty());
	}

	// Carries the length along with the bytes, so zero bytes pass through. Each call writes to the
	// same Parsed, so look at it before the next call.
	FQuarelSceneFileResult ParseBytes(const std::string& Bytes)
	{
		std::istringstream In(Bytes);
		return ParseQuarelSceneStream(In, Parsed);
	}

	// A document that already holds something, so that a failure must clear it.
	void FillParsed()
	{
		Parsed.set_documentname("left over");
		Parsed.add_sections()->set_name("left over");
	}

	Document Parsed;
	google::protobuf::LogHandler* Previous = nullptr;
};

// A document with one scene-graph section whose node has a chain of actions
// reaching nesting level Depth (Document is level 0, its Section level 1,
// the node's Action level 4); every multi-action level adds three.
Document NestedTo(int Depth)
{
	Document Nested;
	auto* Action = Nested.add_sections()->mutable_scenegraph()->add_scenenodes()->mutable_action();
	// Level is the level of Action at the top of each round. For Depth 100, 32 rounds take it from
	// 4 to 100 and the chain ends on an Action; for 99 the last round stops at the multi-action,
	// for 101 at the basic action. A Depth below 4 still gives level 4.
	for (int Level = 4; Level < Depth;)
	{
		auto* Basic = Action->mutable_basicaction();
		if (++Level == Depth) break;
		auto* Multi = Basic->mutable_multi();
		if (++Level == Depth) break;
		Action = Multi->add_actions();
		++Level;
	}
	return Nested;
}

// Serializes Written with Marker (valid text) replaced by invalid UTF-8 of
// the same length.
std::string WithInvalidUtf8(const Document& Written, const std::string& Marker)
{
	// The text is spoiled after serializing, because protobuf logs an error when it serializes
	// invalid UTF-8 and the recording handler would catch that.
	std::string Bytes = Written.SerializeAsString();
	const size_t At = Bytes.find(Marker);
	EXPECT_NE(At, std::string::npos);
	// Equal length keeps the length prefixes around the text right, so the encoding is the only
	// thing wrong. The byte 0xFF occurs in no valid UTF-8 text.
	Bytes.replace(At, Marker.size(), std::string(Marker.size(), '\xff'));
	return Bytes;
}

TEST_F(SceneFileParse, InvalidUtf8InAnyStringRejectsTheWholeFile)
{
	const std::string Bad = "BAD";
	struct FCase
	{
		std::string FullName;
		Document Written;
	};
	std::vector<FCase> Cases(8);
	Cases[0].FullName = "QuarelProtoBuf.Section.name";
	Cases[0].Written.add_sections()->set_name(Bad);
	Cases[1].FullName = "QuarelProtoBuf.SceneNode.GUID";
	Cases[1].Written.add_sections()->mutable_scenegraph()->add_scenenodes()->set_guid(Bad);
	Cases[2].FullName = "QuarelProtoBuf.Node3DObjectPacked.TextureCoordinateTablesEntry.key";
	(*Cases[2].Written.add_sections()->mutable_scenegraph()->add_scenenodes()->mutable_node3dobjectpacked()->mutable_texturecoordinatetables())[Bad] =
		"uv";
	Cases[3].FullName = "QuarelProtoBuf.BasicActionURL.url";
	Cases[3].Written.add_sections()->mutable_scenegraph()->add_scenenodes()->mutable_action()->mutable_basicaction()->mutable_url()->set_url(Bad);
	Cases[4].FullName = "QuarelProtoBuf.NodeEmitter.preset";
	Cases[4].Written.add_sections()->mutable_scenegraph()->add_scenenodes()->mutable_nodeemitter()->set_preset(Bad);
	Cases[5].FullName = "QuarelProtoBuf.KeyFrameManager.IDsTimeLinesEntry.key";
	(*Cases[5].Written.add_sections()->mutable_animation()->mutable_thekeyframemanager()->mutable_idstimelines())[Bad];
	Cases[6].FullName = "QuarelProtoBuf.SceneState.idsofnodesshownatcreationtime";
	Cases[6]
		.Written.add_sections()
		->mutable_animation()
		->mutable_thescenestatescontainer()
		->add_scenestates()
		->mutable_scenestate()
		->add_idsofnodesshownatcreationtime(Bad);
	Cases[7].FullName = "QuarelProtoBuf.DisassemblyStep.previosstepguid";
	Cases[7].Written.add_sections()->mutable_vrdata()->add_processes()->add_stepsinthisprocess()->set_previosstepguid(Bad);

	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.FullName);
		FillParsed();
		const FQuarelSceneFileResult Result = ParseBytes(WithInvalidUtf8(Case.Written, Bad));
		EXPECT_EQ(Result.Status, EQuarelSceneFileStatus::NotADocument);
		EXPECT_NE(Result.Log.find("ERROR: "), std::string::npos) << Result.Log;
		// The quotes around the name make the match exact: a longer name that merely contains it
		// would not pass.
		EXPECT_NE(Result.Log.find("'" + Case.FullName + "'"), std::string::npos) << Result.Log;
		EXPECT_NE(Result.Log.find("invalid UTF-8"), std::string::npos) << Result.Log;
		EXPECT_EQ(Parsed.ByteSizeLong(), 0u);
	}
}

TEST_F(SceneFileParse, NulIsValidText)
{
	Document Written;
	// The explicit length keeps all three characters; built from the literal alone, the string
	// would stop at the zero byte and hold just the a.
	Written.add_sections()->set_name(std::string("a\0b", 3));
	ASSERT_TRUE(ParseBytes(Written.SerializeAsString()));
	EXPECT_EQ(Parsed.sections(0).name(), std::string("a\0b", 3));
}

TEST_F(SceneFileParse, NestingOf100LevelsParsesAnd101Fails)
{
	// 100 is protobuf's default recursion limit, and the outermost Document does not count towards
	// it.
	for (int Depth : {99, 100})
	{
		SCOPED_TRACE(Depth);
		EXPECT_TRUE(ParseBytes(NestedTo(Depth).SerializeAsString()));
	}
	FillParsed();
	EXPECT_EQ(ParseBytes(NestedTo(101).SerializeAsString()).Status, EQuarelSceneFileStatus::NotADocument);
	EXPECT_EQ(Parsed.ByteSizeLong(), 0u);
}

TEST_F(SceneFileParse, WireInputsAreTakenWholeOrNotAtAll)
{
	const std::string Name = Field(3, "scene");
	// In bytes: 22 03 0A 01 73, a section of three bytes whose field 1 is the text s. Cutting the
	// last byte, as a case below does, leaves the section one byte short of its length.
	const std::string Section = Field(4, Field(1, "s"));
	struct FCase
	{
		const char* What;
		std::string Bytes;
		bool bParses;
		std::string DocumentName; // when it parses
	};
	// Failing inputs start with a valid name, so a parser that kept what it had read so far would
	// leave it in Parsed. Zero bytes are built with a count because a literal would end at them.
	const std::vector<FCase> Cases = {
		{"empty file", "", true, ""},
		{"unknown fields 1 and 2", VarintField(1, 9) + Field(2, "x") + Name, true, "scene"},
		// Bytes after a tag that ends the document would go unread.
		{"end-group tag at the top level before more bytes", Name + Tag(7, EndGroup) + "\xff\xff", false, ""},
		{"zero tag at the top level before more bytes", Name + std::string(1, '\0') + "\xff\xff", false, ""},
		{"end-group tag inside a section", Name + Field(4, Field(1, "s") + Tag(7, EndGroup)), false, ""},
		{"zero tag inside a section", Name + Field(4, Field(1, "s") + std::string(1, '\0')), false, ""},
		{"length past the end of the file", Name + Section.substr(0, Section.size() - 1), false, ""},
		{"length past the end of its section", Name + Field(4, Tag(1, LengthDelimited) + VarintBytes(9) + "s"), false, ""},
		{"truncated varint", Name + Tag(1, Varint) + "\x80", false, ""},
		{"varint longer than ten bytes", Name + Tag(1, Varint) + std::string(10, '\x80') + "\x01", false, ""},
		{"truncated double", Name + Tag(1, Fixed64) + "\x01\x02", false, ""},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FillParsed();
		const FQuarelSceneFileResult Result = ParseBytes(Case.Bytes);
		EXPECT_EQ(static_cast<bool>(Result), Case.bParses);
		if (Case.bParses)
		{
			EXPECT_EQ(Parsed.documentname(), Case.DocumentName);
			// FillParsed added a section and these inputs have none, so a count of 0 shows that
			// parsing replaces the old contents instead of merging into them.
			EXPECT_EQ(Parsed.sections_size(), 0);
		}
		else
		{
			EXPECT_EQ(Parsed.ByteSizeLong(), 0u);
		}
	}
}

TEST_F(SceneFileParse, UnknownFieldsAreDroppedAtEveryLevel)
{
	// Each input holds the expected document plus fields the schema does not
	// define there, or defines with another wire type.
	struct FCase
	{
		const char* What;
		std::string Bytes;
		std::string Expected;
	};
	const std::string Graph = Field(4, Field(2, VarintField(24, 1)));
	const auto SceneState = [](const std::string& Fields) { return Field(4, Field(4, Field(2, Field(1, Field(6, Fields))))); };
	const auto Docks = [](const std::string& Fields) { return Field(4, Field(5, Fields)); };
	const std::vector<FCase> Cases = {
		{"fields 1 and 2 of a document", VarintField(1, 1) + Field(2, "old") + Field(3, "n"), Field(3, "n")},
		{"field 9 of a scene graph", Field(4, Field(2, VarintField(9, 7) + VarintField(24, 1))), Graph},
		{"field 11 of a scene state", SceneState(VarintField(11, 1) + Field(10, "g")), SceneState(Field(10, "g"))},
		{"a process sent as a varint", Docks(VarintField(1, 5) + Field(2, Field(1, "d"))), Docks(Field(2, Field(1, "d")))},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ASSERT_TRUE(ParseBytes(Case.Bytes));
		// Had the parser kept unknown fields, serializing would write them out again and the bytes
		// would differ.
		EXPECT_EQ(Parsed.SerializeAsString(), Case.Expected);
	}
}

// Serves its bytes, then fails the way a broken disk does.
class FFailingBuffer : public std::streambuf
{
public:
	explicit FFailingBuffer(std::string Bytes) : Data(std::move(Bytes)) { setg(Data.data(), Data.data(), Data.data() + Data.size()); }

protected:
	// Called once the bytes are used up. The stream's read functions catch this exception and set
	// badbit, so the reader sees a bad stream, not a plain end of file.
	int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
	std::string Data;
};

TEST_F(SceneFileParse, AReadErrorRejectsTheFile)
{
	// The bytes end at a field boundary: only the error tells that more was to come.
	Document Written;
	Written.set_documentname("scene");
	FFailingBuffer Buffer(Written.SerializeAsString());
	std::istream In(&Buffer);
	const FQuarelSceneFileResult Result = ParseQuarelSceneStream(In, Parsed);
	EXPECT_EQ(Result.Status, EQuarelSceneFileStatus::NotADocument);
	EXPECT_EQ(Result.Problem, EQuarelSceneFileProblem::Unreadable);
	EXPECT_EQ(Parsed.ByteSizeLong(), 0u);
}

TEST_F(SceneFileParse, FilesAreReadInBinaryAndMissingOnesReported)
{
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("scene-file-test-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Folder);
	const std::filesystem::path Path = Folder / "scene.bin";

	Document Written;
	// Carriage return, line feed and 0x1A are bytes that a text-mode read may change or take for
	// the end of the file, depending on the platform.
	Written.set_documentname("scene\r\n\x1a");
	Written.add_sections()->mutable_scenegraph()->set_worldscalefactor(2.0);
	std::ofstream(Path, std::ios::binary) << Written.SerializeAsString();

	const FQuarelSceneFileResult Result = ParseQuarelSceneFile(Path.string(), Parsed);
	EXPECT_EQ(Result.Status, EQuarelSceneFileStatus::Parsed);
	EXPECT_EQ(Result.Log, "");
	EXPECT_EQ(Parsed.SerializeAsString(), Written.SerializeAsString());

	for (const std::filesystem::path& Unreadable : {Folder / "missing.bin", Folder})
	{
		SCOPED_TRACE(Unreadable.string());
		FillParsed();
		EXPECT_EQ(ParseQuarelSceneFile(Unreadable.string(), Parsed).Status, EQuarelSceneFileStatus::CannotOpen);
		EXPECT_EQ(Parsed.ByteSizeLong(), 0u);
	}
	std::filesystem::remove_all(Folder);
}

// Each way a path can fail to give a scene, with the reason it is given.
TEST_F(SceneFileParse, EachFailureNamesItsReason)
{
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("scene-file-reasons-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Folder);
	Document Written;
	Written.add_sections()->mutable_scenegraph()->add_scenenodes()->set_name("a node with a name");
	const std::string Whole = Written.SerializeAsString();
	// Writes the file and returns its path, so that building the table below also creates the
	// files. They all exist before the first parse: the path below whole.bin therefore runs
	// through a regular file and still counts as missing.
	auto WriteFile = [&](const char* Name, const std::string& Bytes) {
		std::ofstream(Folder / Name, std::ios::binary) << Bytes;
		return (Folder / Name).string();
	};
	const std::string Fifo = (Folder / "pipe").string();
	// Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
	// parser that opened it that way would hang the test.
	ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);

	struct FCase
	{
		std::string Path;
		EQuarelSceneFileStatus Status;
		EQuarelSceneFileProblem Problem;
	};
	using P = EQuarelSceneFileProblem;
	using S = EQuarelSceneFileStatus;
	// The cut of three bytes falls inside the node's name, so its length points past the end. The
	// lone 0x80 has its continuation bit set and nothing after it, which makes it an unfinished
	// tag. Both count as cut short, while an end-group tag in front makes the input no document at
	// all.
	const FCase Cases[] = {
		{(Folder / "missing.bin").string(), S::CannotOpen, P::Missing},
		{(Folder / "missing" / "below.bin").string(), S::CannotOpen, P::Missing},
		{(Folder / "whole.bin" / "below.bin").string(), S::CannotOpen, P::Missing},
		{Folder.string(), S::CannotOpen, P::NotARegularFile},
		{Fifo, S::CannotOpen, P::NotARegularFile},
		{"/dev/null", S::CannotOpen, P::NotARegularFile},
		// A regular file whose first read fails.
		{"/proc/self/mem", S::NotADocument, P::Unreadable},
		{WriteFile("garbage.bin", "this is plain text, no scene\n"), S::NotADocument, P::NotADocument},
		{WriteFile("end-group.bin", Tag(1, EndGroup) + Whole), S::NotADocument, P::NotADocument},
		{WriteFile("cut.bin", Whole.substr(0, Whole.size() - 3)), S::NotADocument, P::CutShort},
		{WriteFile("cut-in-tag.bin", Whole + "\x80"), S::NotADocument, P::CutShort},
		{WriteFile("whole.bin", Whole), S::Parsed, P::None},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Path);
		FillParsed();
		const FQuarelSceneFileResult Result = ParseQuarelSceneFile(Case.Path, Parsed);
		EXPECT_EQ(Result.Status, Case.Status);
		EXPECT_EQ(Result.Problem, Case.Problem) << DescribeQuarelSceneFileProblem(Result.Problem);
		EXPECT_EQ(Parsed.ByteSizeLong(), Case.Problem == P::None ? Whole.size() : 0u);
	}
	// The same reasons for bytes handed over as a stream.
	EXPECT_EQ(ParseBytes(Whole.substr(0, Whole.size() - 1)).Problem, P::CutShort);
	// The letter t is 0x74, which reads as field 14 with wire type 4, an end-group tag, so already
	// the first byte is wrong at the top level.
	EXPECT_EQ(ParseBytes("this is plain text").Problem, P::NotADocument);
	std::filesystem::remove_all(Folder);
}

TEST(SceneFileLog, ReasonsReadAsWords)
{
	EXPECT_STREQ(DescribeQuarelSceneFileProblem(EQuarelSceneFileProblem::NotARegularFile), "not a regular file");
	EXPECT_STREQ(DescribeQuarelSceneFileProblem(EQuarelSceneFileProblem::CutShort), "cut short");
}

// Uses no fixture, because the handler to be preserved here is null, protobuf's way of turning
// logging off.
TEST(SceneFileLog, ASilencedLogStaysSilenced)
{
	google::protobuf::LogHandler* Previous = google::protobuf::SetLogHandler(nullptr);
	Document Parsed;
	std::istringstream In(Field(4, Field(1, "\xff")));
	const FQuarelSceneFileResult Result = ParseQuarelSceneStream(In, Parsed);
	EXPECT_NE(Result.Log.find("invalid UTF-8"), std::string::npos);
	// Null comes back only if logging is still silenced after the parse; the same call reinstates
	// the handler from before the test.
	EXPECT_EQ(google::protobuf::SetLogHandler(Previous), nullptr);
}

} // namespace
