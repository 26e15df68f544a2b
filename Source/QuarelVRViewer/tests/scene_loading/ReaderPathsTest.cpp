// Paths a scene file names, resolved against the scene's folder.

#include "QuarelProtobufReaderConversions.h"
#include "SceneLoadingFixtures.h"

#include "Textures/Texture2D.h"

namespace
{
using namespace QuarelReaderConversions;
using SceneLoadingFixtures::FSceneLoadTest;

// The test writes no files: the names are judged as text, so the folders need not exist on the
// machine that runs it.
TEST(ReaderPaths, RelativeNamesStayInsideTheScenesFolder)
{
	// What counts is where the whole name ends up, not whether it contains "..": "tex/../a.png"
	// steps back into s1 and is accepted, while "tex/../../a.png" would end at /scenes/a.png and
	// gives an empty string.
	struct
	{
		const TCHAR* File;
		const TCHAR* Expected; // empty: refused
	} Cases[] = {
		{TEXT("a.png"), TEXT("/scenes/s1/a.png")},
		{TEXT("tex/a.png"), TEXT("/scenes/s1/tex/a.png")},
		{TEXT("tex\\a.png"), TEXT("/scenes/s1/tex/a.png")},
		{TEXT("./tex//a.png"), TEXT("/scenes/s1/tex/a.png")},
		{TEXT("tex/../a.png"), TEXT("/scenes/s1/a.png")},
		{TEXT("../s2/a.png"), TEXT("")},
		{TEXT("tex/../../a.png"), TEXT("")},
		{TEXT("..\\..\\etc\\passwd"), TEXT("")},
		{TEXT(".."), TEXT("")},
		{TEXT("."), TEXT("")},
		{TEXT(""), TEXT("")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(std::wstring(*ResolveSceneFile(TEXT("/scenes/s1/scene.vrzel"), Case.File)), std::wstring(Case.Expected)) << std::wstring(Case.File);
	}
	// Absolute names are the scene author's choice and are used as written.
	EXPECT_EQ(std::wstring(*ResolveSceneFile(TEXT("/scenes/s1/scene.vrzel"), TEXT("/lib/ies/a.ies"))), L"/lib/ies/a.ies");
	// A drive letter makes a name absolute, and its backslashes stay, unlike those of "tex\\a.png"
	// above, which become slashes.
	EXPECT_EQ(std::wstring(*ResolveSceneFile(TEXT("/scenes/s1/scene.vrzel"), TEXT("C:\\ies\\a.ies"))), L"C:\\ies\\a.ies");
	// A scene in the working folder: names stay relative to it.
	EXPECT_EQ(std::wstring(*ResolveSceneFile(TEXT("scene.vrzel"), TEXT("a.png"))), L"a.png");
}

TEST(ReaderPaths, OnWindowsRootedTextureNamesWithoutADriveLieBelowTheScene)
{
	const TCHAR* Scene = TEXT("/scenes/s1/scene.vrzel");
	struct
	{
		// The platform is passed in as text, so the Windows rule can be checked on any host;
		// "WINDOWS" shows that its case does not matter.
		const TCHAR* Platform;
		const TCHAR* File;
		const TCHAR* Expected;
	} Cases[] = {
		{TEXT("Windows"), TEXT("\\tex\\a.png"), TEXT("/scenes/s1/tex/a.png")},
		{TEXT("WINDOWS"), TEXT("/tex/a.png"), TEXT("/scenes/s1/tex/a.png")},
		{TEXT("Windows"), TEXT("C:\\tex\\a.png"), TEXT("C:\\tex\\a.png")},
		{TEXT("Windows"), TEXT("\\..\\a.png"), TEXT("")},
		{TEXT("Mac"), TEXT("C:\\tex\\a.png"), TEXT("C:\\tex\\a.png")},
		{TEXT("Linux"), TEXT("/tex/a.png"), TEXT("/tex/a.png")},
		{TEXT("Linux"), TEXT("tex/a.png"), TEXT("/scenes/s1/tex/a.png")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(std::wstring(*ResolveTextureFile(Scene, Case.File, Case.Platform)), std::wstring(Case.Expected))
			<< std::wstring(Case.Platform) << " " << std::wstring(Case.File);
	}
}

class TextureLookUp : public FSceneLoadTest
{
};

TEST_F(TextureLookUp, TexturesLoadOnceAndAbsolutePathsAreUsedAsWritten)
{
	Folder.Write("scene/a.png", SceneLoadingFixtures::TinyPng());
	const FString Outside = Folder.Write("elsewhere/b.png", SceneLoadingFixtures::TinyPng());
	const FString Scene = Folder.Path("scene/scene.vrzel");

	UTexture2D* First = LoadOrGetTexture(Scene, TEXT("a.png"), Database(), false, false);
	ASSERT_NE(First, nullptr);
	// The resolved path identifies a texture, so "./a.png" finds the one loaded as "a.png", even
	// with both flags changed.
	EXPECT_EQ(LoadOrGetTexture(Scene, TEXT("./a.png"), Database(), true, true), First);
	EXPECT_EQ(Database()->GetTexture(Folder.Path("scene/a.png")), First);
	EXPECT_NE(LoadOrGetTexture(Scene, Outside, Database(), false, false), nullptr);
	// This file exists, written above as Outside, so the null comes from the climbing name and not
	// from a missing file.
	EXPECT_EQ(LoadOrGetTexture(Scene, TEXT("../elsewhere/b.png"), Database(), false, false), nullptr);
	EXPECT_EQ(LoadOrGetTexture(Scene, TEXT(""), Database(), false, false), nullptr);
	EXPECT_EQ(LoadOrGetTexture(Scene, TEXT("missing.png"), Database(), false, false), nullptr);
	// Without a database the result is null, even for a file that has already loaded.
	EXPECT_EQ(LoadOrGetTexture(Scene, TEXT("a.png"), nullptr, false, false), nullptr);
}
}
