// The browser's grid layout and the level options a package click writes.
#include "MobileShowRoom/ShowRoomBrowserRules.h"
#include "ShowRoomFixture.h"

namespace
{
TEST(ShowRoomBrowserRules, ColumnsByDPIScale)
{
	struct FCase
	{
		float Scale;
		int32 Columns;
	};
	// The column count does not follow the scale steadily: 1.2 gives two columns, 1.3 three, 1.5
	// two and 2.0 three again. A single threshold cannot replace the rule.
	const FCase Cases[] = {{1.0f, 2}, {1.5f, 2}, {0.5f, 3}, {1.3f, 3}, {2.0f, 3}, {0.71f, 3}, {1.42222f, 3}, {1.2f, 2}, {1.9f, 2}};
	for (const FCase& Case : Cases) EXPECT_EQ(ShowRoomBrowserRules::ColumnCount(Case.Scale), Case.Columns) << Case.Scale;
}

TEST(ShowRoomBrowserRules, CellsFillRowsFirst)
{
	// Three columns: the plus tile, then four packages.
	const FIntPoint Expected[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
	for (int32 Slot = 0; Slot < 5; ++Slot) EXPECT_EQ(ShowRoomBrowserRules::Cell(Slot, 3), Expected[Slot]) << Slot;
	// With two columns, slot 3 lands in column 3 % 2 = 1 and row 3 / 2 = 1; X is the column and Y
	// the row.
	EXPECT_EQ(ShowRoomBrowserRules::Cell(3, 2), FIntPoint(1, 1));
}

TEST(ShowRoomBrowserRules, ModeSwitches)
{
	struct FCase
	{
		ENavigationMode Mode;
		const TCHAR* Switch;
	};
	const FCase Cases[] = {{ENavigationMode::eVRMobile, TEXT("-VRMobile")}, {ENavigationMode::eMobile, TEXT("-Mobile")},
		{ENavigationMode::eAR, TEXT("-ARMode")}, {ENavigationMode::eNone, TEXT("-Desktop")}, {ENavigationMode::eVR, TEXT("-Desktop")}};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE(ShowRoomBrowserRules::ModeSwitch(Case.Mode, false).Equals(Case.Switch)) << Case.Switch;
		// With the second argument true, the mode no longer matters.
		EXPECT_TRUE(ShowRoomBrowserRules::ModeSwitch(Case.Mode, true).Equals(TEXT("-VRMobile")));
	}
}

TEST(ShowRoomBrowserRules, LevelOptionsOfAPackageClick)
{
	FPackageData Package;
	FString Path;
	// A package without a link has no scene path.
	EXPECT_FALSE(ShowRoomBrowserRules::ScenePath(TEXT("ShowRoom/"), Package, Path));
	Package.SceneResource.Link = TEXT("Shared Packages/a\" -Desktop \"b.vrzel");
	// LevelOptions puts the path between quotes, so a quote inside the link would end the scene
	// value early and turn the rest into switches. Spaces alone are accepted, as the next link
	// shows.
	EXPECT_FALSE(ShowRoomBrowserRules::ScenePath(TEXT("ShowRoom/"), Package, Path));
	Package.SceneResource.Link = TEXT("Shared Packages/p 1/scene.vrzel");
	ASSERT_TRUE(ShowRoomBrowserRules::ScenePath(TEXT("ShowRoom/"), Package, Path));
	EXPECT_TRUE(ShowRoomBrowserRules::LevelOptions(Path, TEXT("-Mobile")).Equals(TEXT("scene=\"ShowRoom/Shared Packages/p 1/scene.vrzel\" -Mobile")));
}
}
