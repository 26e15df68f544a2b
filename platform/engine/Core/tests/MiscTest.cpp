/*
 * Checks the engine's small services: command-line parsing, path handling, file loading and
 * saving, aligned memory and module loading. Most cases fix behaviour at the edges, such as
 * partial words, missing values, empty paths and zero-sized blocks. The file test works in a
 * temporary folder of its own and deletes it at the end.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

TEST(ParseTest, ParamMatchesWholeSwitchWords)
{
	struct FCase
	{
		const TCHAR* Stream;
		const TCHAR* Word;
		bool bFound;
	};
	// A hit needs a - or / that itself starts a word, then the whole word in either case. So VR is
	// not found in -VRMobile, nor in a-VR.
	const FCase Cases[] = {
		{TEXT("-VRMobile"), TEXT("VRMobile"), true},
		{TEXT("-VRMobile"), TEXT("VR"), false},
		{TEXT("-ARMech"), TEXT("Mech"), false},
		{TEXT("x -vr y"), TEXT("VR"), true},
		{TEXT("scene=a /Desktop"), TEXT("desktop"), true},
		{TEXT("xVR -VRx"), TEXT("VR"), false},
		{TEXT("a-VR"), TEXT("VR"), false},
		{TEXT(""), TEXT("VR"), false},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(FParse::Param(Case.Stream, Case.Word), Case.bFound) << Case.Stream;
}

TEST(ParseTest, ValueReadsQuotedAndBareValues)
{
	FString Value;
	ASSERT_TRUE(FParse::Value(TEXT("-SCENE=\"my file.pb\" -x"), TEXT("scene="), Value));
	EXPECT_TRUE(Value.Equals(TEXT("my file.pb")));
	// The value starts right after the matched text, so a key given without its = finds that sign
	// in the value.
	ASSERT_TRUE(FParse::Value(TEXT("-link=10.0.0.5:4000 -Desktop"), TEXT("link"), Value));
	EXPECT_TRUE(Value.Equals(TEXT("=10.0.0.5:4000")));
	// A key at the very end still counts as found, with an empty value.
	ASSERT_TRUE(FParse::Value(TEXT("-link"), TEXT("link"), Value));
	EXPECT_TRUE(Value.IsEmpty());
	// By default a bare value ends at the comma; the extra false argument reads past it.
	ASSERT_TRUE(FParse::Value(TEXT("a=1,2)"), TEXT("a="), Value));
	EXPECT_TRUE(Value.Equals(TEXT("1")));
	ASSERT_TRUE(FParse::Value(TEXT("a=1,2)"), TEXT("a="), Value, false));
	EXPECT_TRUE(Value.Equals(TEXT("1,2)")));
	EXPECT_FALSE(FParse::Value(TEXT("-Desktop"), TEXT("link"), Value));
}

TEST(PathsTest, RelativeFoldersAndJoins)
{
	EXPECT_TRUE(FPaths::IsRelative(TEXT("tex/a.png")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("/abs/a.png")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("\\share\\a.png")));
	// A drive letter makes a path absolute even with no slash after it.
	EXPECT_FALSE(FPaths::IsRelative(TEXT("C:foo.png")));
	EXPECT_TRUE(FPaths::GetPath(TEXT("/scenes/one/scene.pb")).Equals(TEXT("/scenes/one")));
	EXPECT_TRUE(FPaths::GetPath(TEXT("scene.pb")).IsEmpty());
	// A part that begins with a slash is still appended, and the joint gets a single slash. An
	// empty base adds none.
	EXPECT_TRUE(FPaths::Combine(FString(TEXT("/scenes")), TEXT("/faces/px.png")).Equals(TEXT("/scenes/faces/px.png")));
	EXPECT_TRUE(FPaths::Combine(FString(TEXT("/scenes/")), TEXT("a"), TEXT("b.png")).Equals(TEXT("/scenes/a/b.png")));
	EXPECT_TRUE(FPaths::Combine(FString(), TEXT("b.png")).Equals(TEXT("b.png")));
}

TEST(FileHelperTest, StringsRoundTripAndFailedWritesLeaveNothing)
{
	// The process id keeps test processes that run at once out of each other's files.
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("engine_core_test_" + std::to_string(::getpid()));
	std::filesystem::create_directories(Folder);
	const FString File = FString(UTF8_TO_TCHAR((Folder / "catalog.json").string().c_str()));

	for (const TCHAR* Text : {TEXT("{\"name\": \"plain\"}"), TEXT("{\"name\": \"Größe €\"}")})
	{
		ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *File));
		FString Loaded;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *File));
		EXPECT_TRUE(Loaded.Equals(Text));
	}
	TArray<uint8> Bytes;
	// Relies on the loop's order: the file now holds the second, non-ASCII text.
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *File));
	EXPECT_EQ(Bytes[0], 0xFF) << "non-ASCII text is written as UTF-16 with a byte-order mark";

	const FString Missing = FString(UTF8_TO_TCHAR((Folder / "no" / "file.json").string().c_str()));
	// The folder "no" was not created, so the write cannot succeed, and the load after it finds no
	// file.
	EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("x"), *Missing));
	EXPECT_FALSE(FFileHelper::LoadFileToArray(Bytes, *Missing));
	std::filesystem::remove_all(Folder);
}

TEST(MemoryTest, AlignedReallocKeepsContentAndAlignment)
{
	auto* Block = static_cast<uint8*>(FMemory::Malloc(100, 64));
	ASSERT_NE(Block, nullptr);
	EXPECT_EQ(reinterpret_cast<UPTRINT>(Block) % 64, 0u);
	for (int32 I = 0; I < 100; ++I) Block[I] = static_cast<uint8>(I);
	Block = static_cast<uint8*>(FMemory::Realloc(Block, 5000, 64));
	ASSERT_NE(Block, nullptr);
	EXPECT_EQ(reinterpret_cast<UPTRINT>(Block) % 64, 0u);
	// The last byte of the old 100 shows that the whole content came along to the larger block.
	EXPECT_EQ(Block[99], 99);
	FMemory::Free(Block);
	// A request for zero bytes still gives a pointer, which is freed like others.
	void* Empty = FMemory::Malloc(0);
	EXPECT_NE(Empty, nullptr);
	FMemory::Free(Empty);
}

namespace
{
class IGreeterModule : public IModuleInterface
{
public:
	static IModuleInterface* CreateModuleInstance();
	int32 Starts = 0;
	// Counts the starts, so that a second load which started the module again would show.
	void StartupModule() override { ++Starts; }
};
IModuleInterface* IGreeterModule::CreateModuleInstance()
{
	return new IGreeterModule();
}
}

TEST(ModuleManagerTest, LoadsAModuleOnceByName)
{
	IGreeterModule& Module = FModuleManager::LoadModuleChecked<IGreeterModule>(TEXT("Greeter"));
	// The lookup ignores case and returns the existing instance, without another start.
	EXPECT_EQ(&FModuleManager::LoadModuleChecked<IGreeterModule>(TEXT("greeter")), &Module);
	EXPECT_EQ(Module.Starts, 1);
	EXPECT_EQ(FModuleManager::Get().LoadModule(TEXT("NoSuchModule")), nullptr);
}
