// The showroom screen: listing, layout, modes, opening a package, mini mode and deletion.
#include "Components/TextBlock.h"
#include "GUI/QuarelMessageBox.h"
#include "Textures/Texture2D.h"
#include "ShowRoomScreenFixture.h"

namespace
{
using ShowRoomScreen = ShowRoomScreenFixture;

TEST_F(ShowRoomScreen, ColumnsFollowTheDPIScaleOfTheViewport)
{
	// Four packages and the plus tile make five cells, enough to tell two columns from three.
	WriteShowRoom({"p1", "p2", "p3", "p4"});
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	struct FCase
	{
		float ShorterSide; // DPI scale: shorter side / 1080
		const char* Cells;
	};
	// The column count does not simply grow or shrink with the scale: 1.0 and 1.5 give two
	// columns, while 0.5, 1.3 and 2.0 give three. Cells fill row by row, so the fifth lies at
	// (0,2) or (1,1).
	const FCase Cases[] = {
		{1080.0f, "+(0,0)(1,0)(0,1)(1,1)(0,2)"}, // 1.0
		{1620.0f, "+(0,0)(1,0)(0,1)(1,1)(0,2)"}, // 1.5
		{540.0f, "+(0,0)(1,0)(2,0)(0,1)(1,1)"}, // 0.5
		{1404.0f, "+(0,0)(1,0)(2,0)(0,1)(1,1)"}, // 1.3
		{2160.0f, "+(0,0)(1,0)(2,0)(0,1)(1,1)"}, // 2.0
	};
	for (const FCase& Case : Cases)
	{
		// The width is twice the height, which makes the height the shorter side that sets the
		// scale.
		GEngine->GameViewport->SetViewportSize(FVector2D(Case.ShorterSide * 2.0f, Case.ShorterSide));
		// The grid is arranged for the viewport's size at this call, so it must follow the resize.
		Browser->FillData();
		EXPECT_EQ(Cells(Browser), Case.Cells) << Case.ShorterSide;
	}
}

TEST_F(ShowRoomScreen, ListsTheFirstCatalogAfterThePlusTile)
{
	// Two catalogs of different length, so a mix-up between them shows in the counts below.
	WriteFolderList(R"({"Path": "c1"}, {"Path": "c2"})");
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["p1", "p2"]})");
	Write(CatalogFile("c2"), R"({"GUID": "c2", "Packages": ["q1", "q2", "q3"]})");
	for (const char* Id : {"p1", "p2", "q1", "q2", "q3"}) WritePackage(Id, 8, 4);
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	EXPECT_EQ(Browser->ShowRoomPath, FString(TEXT("ShowRoom/")));
	// The plus tile and the two packages of c1; nothing of c2 is listed.
	ASSERT_EQ(Browser->ModelsContainer->GetChildrenCount(), 3);
	EXPECT_EQ(Browser->ModelsContainer->GetChildAt(0), Browser->GetPlusButtonOverlay());
	EXPECT_EQ(Browser->PackagesData.Num(), 2);
	// The id is looked up in capitals on purpose: the tile map ignores case, as FString keys do.
	UQuarelShowRoomWidgetElement* First = Tile(Browser, TEXT("P1"));
	ASSERT_TRUE(First);
	EXPECT_EQ(Browser->ModelsContainer->GetChildAt(1), First);
	EXPECT_TRUE(First->ModelName->GetText().ToString().Equals(TEXT("Title p1")));
	EXPECT_TRUE(Browser->PackagesData[1].Title.Equals(TEXT("Title p2")));
	EXPECT_EQ(Browser->ModelsBox->GetVisibility(), ESlateVisibility::Visible);
}

TEST_F(ShowRoomScreen, APackageIdThatWouldLeaveTheFolderGivesAnEmptyTile)
{
	WriteFolderList(R"({"Path": "c1"})");
	// The id goes into the path as folder and as file name, so its parent steps would lead from
	// "Shared Packages" up to ShowRoom/p2.json.
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["../p2"]})");
	// Where "Shared Packages/../p2/../p2.json" leads.
	Write("ShowRoom/p2.json", R"({"Package": {"ID": "p2", "Title": "SENTINEL"}})");
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	// The refused id still takes its place in the list, with a default record. Had the file been
	// read, the title would be SENTINEL.
	ASSERT_EQ(Browser->PackagesData.Num(), 1);
	EXPECT_TRUE(Browser->PackagesData[0].Title.IsEmpty());
	EXPECT_TRUE(Browser->PackagesData[0].ID.IsEmpty());
}

TEST_F(ShowRoomScreen, WithoutCatalogsOnlyThePlusTile)
{
	// Nothing is written, so the data directory that the base fixture makes is empty.
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	EXPECT_EQ(Cells(Browser), "+(0,0)");
	EXPECT_TRUE(Browser->ShowRoomPath.IsEmpty());
	// With no catalog to go on, pressing the plus button must not open a level.
	FWidgetInput::Click(Browser->GetPlusButton());
	EXPECT_EQ(LevelOpenCount(), 0);
}

TEST_F(ShowRoomScreen, StartsInMobile3DHighlighted)
{
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	// No mode button has been pressed yet, so this is the mode a first click on a package would
	// use.
	EXPECT_EQ(Browser->NavMode, ENavigationMode::eMobile);
	const FLinearColor Orange(0.991102f, 0.3324523f, 0.049707f, 1.0f);
	const FLinearColor Black(0.0f, 0.0f, 0.0f, 1.0f);
	// The active mode shows in two places, the tint of the button's frame and the colour of its
	// caption, and both have to change together when the mode does.
	EXPECT_EQ(Browser->Mobile3DModeButton->GetStyle().Normal.TintColor.GetSpecifiedColor(), Orange);
	EXPECT_EQ(Browser->ARModeButton->GetStyle().Normal.TintColor.GetSpecifiedColor(), Black);
	EXPECT_EQ(Browser->MobileVRModeButton->GetStyle().Pressed.TintColor.GetSpecifiedColor(), Black);
	EXPECT_EQ(Browser->Mobile3DModeButtonText->GetColorAndOpacity().GetSpecifiedColor(), Browser->ActiveColor);
	EXPECT_EQ(Browser->ARModeButtonText->GetColorAndOpacity().GetSpecifiedColor(), Browser->InactiveColor);
	// The frame is 25 units larger than its texture.
	ASSERT_TRUE(Browser->FrameTexture);
	EXPECT_EQ(Browser->Mobile3DModeButton->GetStyle().Normal.ImageSize,
		FVector2D(Browser->FrameTexture->GetSizeX() + 25.0f, Browser->FrameTexture->GetSizeY() + 25.0f));
}

TEST_F(ShowRoomScreen, AClickShowsTheProgressBarAndReopensTheLevelOneSecondLater)
{
	struct FCase
	{
		const char* Name;
		// A pointer to member, since the browser exists only once the level is open, and each case
		// opens its own.
		UButton* UQuarelShowRoomWidget::*ModeButton;
		const TCHAR* Switch;
	};
	const FCase Cases[] = {
		{"mobile VR", &UQuarelShowRoomWidget::MobileVRModeButton, TEXT("-VRMobile")},
		{"mobile 3D", &UQuarelShowRoomWidget::Mobile3DModeButton, TEXT("-Mobile")},
		{"AR", &UQuarelShowRoomWidget::ARModeButton, TEXT("-ARMode")},
	};
	// The blank in "p 1" checks that the scene path stays whole inside its quotes in the level
	// options.
	WriteShowRoom({"p 1", "p2"});
	for (const FCase& Case : Cases)
	{
		UQuarelShowRoomWidget* Browser = OpenShowRoom();
		ASSERT_TRUE(Browser);
		FWidgetInput::Click(Browser->*Case.ModeButton);
		UQuarelShowRoomWidgetElement* First = Tile(Browser, TEXT("p 1"));
		ASSERT_TRUE(First);
		// The release is what starts the opening, here with the progress bar and a delay of one
		// second.
		FWidgetInput::MouseButtonDown(First, FVector2D(0.0f, 0.0f));
		FWidgetInput::MouseButtonUp(First, FVector2D(0.0f, 0.0f));
		EXPECT_TRUE(Browser->ProgressBarWidget->IsInViewport()) << Case.Name;
		// A second click while the load is pending changes nothing.
		FWidgetInput::MouseButtonUp(Tile(Browser, TEXT("p2")), FVector2D(0.0f, 0.0f));
		// 54 frames, still short of the second; the 12 that follow bring it to 1.1 s. Checking on
		// both sides pins the delay without depending on the exact frame.
		Tick(Frames(0.9f));
		EXPECT_EQ(LevelOpenCount(), 0) << Case.Name;
		Tick(Frames(0.2f));
		ASSERT_EQ(LevelOpenCount(), 1) << Case.Name;
		// Names p 1, which also shows that the click on p2 did not replace the pending package.
		EXPECT_EQ(LastLevelOptions(), FString(TEXT("scene=\"ShowRoom/Shared Packages/p 1/p 1.vrzel\" ")) + Case.Switch) << Case.Name;
		// Closes the level so that the next mode starts with a new browser and a count of 0.
		CloseLevel();
	}
}

TEST_F(ShowRoomScreen, APackageWithoutAUsableSceneLinkOpensNothing)
{
	WriteFolderList(R"({"Path": "c1"})");
	// Three ways to have no usable scene: a record without resources, a link with quotes in it,
	// and an id with no record on disk.
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["none", "quote", "missing"]})");
	Write("ShowRoom/Shared Packages/none/none.json", R"({"Package": {"ID": "none"}})");
	// Put into the options as it is, this link would end the quoted scene path early and add
	// -Desktop as a switch of its own.
	Write("ShowRoom/Shared Packages/quote/quote.json",
		R"({"Package": {"ID": "quote"}, "Resources": [{"Type": "vrzel", "Link": "a\" -Desktop \"b.vrzel"}]})");
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	// The unreadable package's tile carries an empty ID, as does no record with a scene.
	for (const TCHAR* Id : {TEXT("none"), TEXT("quote"), TEXT("missing")})
	{
		FWidgetInput::MouseButtonUp(Tile(Browser, Id), FVector2D(0.0f, 0.0f));
	}
	// 90 frames, well past the one-second delay, so an opening that was merely pending would have
	// shown up.
	Tick(Frames(1.5f));
	EXPECT_EQ(LevelOpenCount(), 0);
	EXPECT_FALSE(Browser->ProgressBarWidget->IsInViewport());
}

TEST_F(ShowRoomScreen, MiniModeDropsThePlusTileAndOpensAtOnceInMobileVR)
{
	WriteShowRoom({"p1", "p2"});
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	Browser->EnableMiniShowRoom(true);
	EXPECT_TRUE(Browser->IsMiniShowRoom());
	// Without the plus tile the first package moves up to (0,0).
	EXPECT_EQ(Cells(Browser), "(0,0)(1,0)");
	UQuarelShowRoomWidgetElement* First = Tile(Browser, TEXT("p1"));
	ASSERT_TRUE(First && First->bMiniMode);

	// Hovering highlights the tile, and the browser reports it; so for the close button.
	FWidgetInput::MouseEnter(First, FVector2D(0.0f, 0.0f));
	// The browser answers with the widget under the pointer, a tile or the close button, and with
	// null once the pointer has left.
	EXPECT_EQ(Browser->GetHoveredElement(), First);
	FWidgetInput::MouseLeave(First);
	EXPECT_EQ(Browser->GetHoveredElement(), nullptr);
	ASSERT_TRUE(Browser->GetCloseMinimodeButton());
	FWidgetInput::MouseEnter(Browser->GetCloseMinimodeButton(), FVector2D(0.0f, 0.0f));
	EXPECT_EQ(Browser->GetHoveredElement(), Browser->GetCloseMinimodeButton());

	// A touch held in mini mode starts no hold: the release opens the package.
	FWidgetInput::TouchPress(First, FVector2D(0.0f, 0.0f));
	// Outside mini mode the same press would start the hold that leads to the popup.
	EXPECT_FALSE(First->IsHoldPending());
	FWidgetInput::TouchRelease(First, FVector2D(0.0f, 0.0f));
	// No frame has run since the release, so there is no delay and no progress bar here, unlike in
	// the full showroom.
	ASSERT_EQ(LevelOpenCount(), 1);
	// The mode was not changed after opening, so mini mode itself picks -VRMobile in place of the
	// 3D mode the browser starts in.
	EXPECT_EQ(LastLevelOptions(), FString(TEXT("scene=\"ShowRoom/Shared Packages/p1/p1.vrzel\" -VRMobile")));
	EXPECT_FALSE(Browser->ProgressBarWidget->IsInViewport());
}

TEST_F(ShowRoomScreen, DeletingThroughThePopupRewritesTheCatalogAndClosesTheGrid)
{
	WriteShowRoom({"p1", "p2", "p3"});
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	// A height of 1080 gives scale 1.0 and so two columns, which the cells expected after the
	// deletion rely on.
	GEngine->GameViewport->SetViewportSize(FVector2D(2160.0f, 1080.0f));
	UQuarelShowRoomWidgetElement* Second = Tile(Browser, TEXT("p2"));
	ASSERT_TRUE(Second);
	FWidgetInput::TouchPress(Second, FVector2D(3.0f, 3.0f));
	// 54 frames are enough for the press to count as a hold and bring up the popup.
	Tick(Frames(0.9f));
	UQuarelShowRoomHoverWidget* Popup = Browser->GetHoverWidget();
	ASSERT_TRUE(Popup && Popup->IsInViewport());
	EXPECT_TRUE(Popup->PackageID.Equals(TEXT("p2")));
	EXPECT_TRUE(Cast<UTextBlock>(Popup->GetWidgetFromName(TEXT("Title")))->GetText().ToString().Equals(TEXT("Title p2")));
	// While the popup is open the tiles take no input.
	EXPECT_FALSE(Browser->ModelsContainer->GetIsEnabled());
	// The held touch opens nothing on release.
	FWidgetInput::TouchRelease(Second, FVector2D(3.0f, 3.0f));

	FWidgetInput::Click(Cast<UButton>(Popup->GetWidgetFromName(TEXT("DeleteButtonUI"))));
	// Looks in the file on disk. The quotes are part of the search, so an id that merely contains
	// p2 would not match.
	EXPECT_EQ(Read(CatalogFile("c1")).find("\"p2\""), std::string::npos);
	EXPECT_NE(Read(CatalogFile("c1")).find("\"p3\""), std::string::npos);
	// p3 moves up from (1,1) to (0,1), closing the gap that p2 left.
	EXPECT_EQ(Cells(Browser), "+(0,0)(1,0)(0,1)");
	EXPECT_EQ(Browser->ModelsContainer->GetChildIndex(Second), INDEX_NONE);
	EXPECT_TRUE(Browser->ModelsContainer->GetIsEnabled());
	// The browser's own copy of the catalog must follow the file, or the package would return the
	// next time the grid is filled.
	EXPECT_EQ(Browser->Catalogs[0].Packages.Num(), 2);
	EXPECT_TRUE(Popup->PackageID.IsEmpty());
	// The content's popup has no hide animation: its hide ends at once.
	EXPECT_FALSE(Popup->IsInViewport());
	EXPECT_EQ(LevelOpenCount(), 0);
	// Deleting takes the package out of the catalog; its folder stays on disk.
	EXPECT_TRUE(std::filesystem::exists("ShowRoom/Shared Packages/p2/p2.json"));

	CloseLevel();
	// A new browser reads the catalog from disk again, which shows that the change does not live
	// in memory alone.
	UQuarelShowRoomWidget* Again = OpenShowRoom();
	ASSERT_TRUE(Again);
	EXPECT_EQ(Again->PackagesData.Num(), 2);
	EXPECT_EQ(Tile(Again, TEXT("p2")), nullptr);
}
}

namespace
{
using ShowRoomScreenDelete = ShowRoomScreenFixture;

// Sends the hold event straight to the tile, so no frames are needed, then presses the popup's
// delete button. The tile must not be null.
void DeleteThroughThePopup(UQuarelShowRoomWidget* Browser, UQuarelShowRoomWidgetElement* Tile)
{
	ProcessEventByName(Tile, TEXT("OnHold"));
	UQuarelShowRoomHoverWidget* Popup = Browser->GetHoverWidget();
	FWidgetInput::Click(Cast<UButton>(Popup->GetWidgetFromName(TEXT("DeleteButtonUI"))));
}

TEST_F(ShowRoomScreenDelete, AFailedRewriteKeepsTheTileAndThePackageAndShowsWhy)
{
	WriteShowRoom({"p1", "p2"});
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	// Kept to show that a failed rewrite leaves the catalog as it was, byte for byte.
	const std::string Before = Read(CatalogFile("c1"));
	// A folder where the rewrite's temporary file would go, as on a read-only disk.
	std::filesystem::create_directories(CatalogFile("c1") + ".tmp");
	UQuarelShowRoomWidgetElement* First = Tile(Browser, TEXT("p1"));
	::testing::internal::CaptureStderr();
	DeleteThroughThePopup(Browser, First);
	// Ends the capture before the checks start, so that their own messages reach the terminal.
	const std::string Told = ::testing::internal::GetCapturedStderr();

	EXPECT_EQ(Read(CatalogFile("c1")), Before);
	EXPECT_NE(Browser->ModelsContainer->GetChildIndex(First), INDEX_NONE);
	// Both the browser's list and the store's must still hold two packages. If either had dropped
	// p1 early, the screen and the disk would disagree.
	EXPECT_EQ(Browser->Catalogs[0].Packages.Num(), 2);
	EXPECT_EQ(Browser->CatalogStore->UpdateCatalog().Packages.Num(), 2);
	UQuarelMessageBox* Box = Browser->GetProblemBox();
	ASSERT_TRUE(Box);
	EXPECT_TRUE(Box->IsInViewport());
	EXPECT_EQ(Box->Title, FString(TEXT("Package not deleted")));
	// Compares the beginning only, since the reason that follows comes from the system.
	EXPECT_TRUE(Box->Text.StartsWith(TEXT("creating ShowRoom/Local Catalogs/c1/c1.json.tmp failed: "))) << Box->Text;
	// The same title and text go to stderr as one line, for runs where nobody sees the box.
	EXPECT_EQ(Told, "Showroom: Package not deleted: " + std::string(TCHAR_TO_UTF8(*Box->Text)) + "\n");

	// The disk writable again: the same tile deletes.
	std::filesystem::remove_all(CatalogFile("c1") + ".tmp");
	// Using the old tile pointer again is valid because the failed attempt left the tile in the
	// grid.
	DeleteThroughThePopup(Browser, First);
	EXPECT_EQ(Read(CatalogFile("c1")).find("\"p1\""), std::string::npos);
	EXPECT_EQ(Browser->ModelsContainer->GetChildIndex(First), INDEX_NONE);
}

TEST_F(ShowRoomScreenDelete, TheActiveCatalogIsTheFileItWasReadFromEvenBesideACopy)
{
	// The copy is listed first and so becomes the active catalog, yet it carries the same GUID as
	// the original. Choosing the file by GUID could rewrite the wrong one.
	WriteFolderList(R"({"Path": "copy"}, {"Path": "c1"})");
	Write(CatalogFile("copy"), R"({"GUID": "c1", "Title": "Copy", "Packages": ["p1", "p2"]})");
	const std::string Original = R"({"GUID": "c1", "Title": "Original", "Packages": ["p1", "p3", "p4"]})";
	Write(CatalogFile("c1"), Original);
	for (const char* Id : {"p1", "p2", "p3", "p4"}) WritePackage(Id, 8, 4);
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	DeleteThroughThePopup(Browser, Tile(Browser, TEXT("p1")));
	// Compared as a whole: not even the formatting of the original may change, although it lists
	// p1 too.
	EXPECT_EQ(Read(CatalogFile("c1")), Original);
	EXPECT_EQ(Read(CatalogFile("copy")).find("\"p1\""), std::string::npos);
	EXPECT_EQ(Browser->GetProblemBox(), nullptr);
	ASSERT_EQ(Browser->Catalogs[0].Packages.Num(), 1);
	EXPECT_TRUE(Browser->Catalogs[0].Packages[0].Equals(TEXT("p2")));
	// The original's entry in memory keeps its three packages as well.
	EXPECT_EQ(Browser->Catalogs[1].Packages.Num(), 3);
}

TEST_F(ShowRoomScreenDelete, AnEscapingPackageIdIsRefusedBesideASymlinkedPackageFolder)
{
	WriteFolderList(R"({"Path": "c1"})");
	// A parent step, an absolute path and a plain name. The first is refused although its first
	// half leads back into the package folder.
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["../Shared Packages/p", "/abs", "linked"]})");
	// Where "Shared Packages/../Shared Packages/p/../Shared Packages/p.json" leads.
	Write("ShowRoom/Shared Packages/p/p.json", R"({"Package": {"ID": "p"}})");
	// This file would be read if the first id were put into the path twice, and its SENTINEL
	// values would then show in the record.
	Write("ShowRoom/Shared Packages/Shared Packages/p.json", R"({"Package": {"ID": "SENTINEL", "Title": "SENTINEL"}})");
	// Packages are prepared outside the viewer, and may be linked into the folder.
	Write("prepared/linked/linked.json", R"({"Package": {"ID": "linked", "Title": "Linked"}})");
	// The target is given from Root because a relative one would be resolved from the link's own
	// folder.
	std::filesystem::create_directory_symlink(Root / "prepared/linked", "ShowRoom/Shared Packages/linked");
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	ASSERT_EQ(Browser->PackagesData.Num(), 3);
	EXPECT_TRUE(Browser->PackagesData[0].ID.IsEmpty());
	EXPECT_TRUE(Browser->PackagesData[1].ID.IsEmpty());
	// The linked package is read although its files lie outside the data directory: what counts is
	// the id, not where the link leads.
	EXPECT_TRUE(Browser->PackagesData[2].Title.Equals(TEXT("Linked")));

	DeleteThroughThePopup(Browser, Tile(Browser, TEXT("linked")));
	EXPECT_EQ(Read(CatalogFile("c1")).find("\"linked\""), std::string::npos);
	// Deleting must not follow the link and remove the prepared package.
	EXPECT_TRUE(std::filesystem::exists("prepared/linked/linked.json"));
}
}
