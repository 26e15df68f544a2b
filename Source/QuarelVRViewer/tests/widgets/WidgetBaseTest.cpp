/*
 * Checks where a widget appears and how it leaves again, given the navigation mode, the pawn and
 * the owner in force at the call. SetUp opens a level for each test; EnterMode sets the mode and
 * then the pawn, and MakeWidget creates a message box and then alters its owner. The tests call
 * ShowWidget and HideWidget and read the viewport flag and the VR pawn's panel after them. The
 * last test instead loads the message box's blueprint and inspects what its window paints.
 */
#include "GUI/QuarelMessageBox.h"
#include "Blueprint/WidgetWindow.h"
#include "GameFramework/LocalPlayer.h"
#include "GUI/QuarelUserWidget.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelVRPawn.h"
#include "StandInHeadMountedDisplay.h"
#include "ViewerLevelFixture.h"

namespace
{
enum class EShownOn
{
	Viewport,
	VRPanel,
	Nowhere,
};

enum class EPawn
{
	ModePawn,
	DesktopPawn,
	None,
};

enum class EOwner
{
	Viewer,
	// A controller of the world that no local player plays.
	Unplayed,
	// The viewer's controller, its local player holding no controller.
	LocalPlayerWithoutController,
};

struct FWhereCase
{
	// Streamed into each expectation's message, since all cases run inside one test and a failure
	// would not tell them apart.
	const char* Name;
	ENavigationMode Mode;
	EPawn Pawn;
	EOwner Owner;
	EShownOn Expected;
};
}

class WidgetBaseTest : public ViewerLevelTest
{
protected:
	void SetUp() override { OpenLevel(); }

	// The headset is in place with stereo on before the mode switch, and the pawn is swapped last,
	// so it replaces whatever pawn the switch left. A failed ASSERT_EQ returns from this helper
	// only; the calling test runs on.
	void EnterMode(ENavigationMode Mode, EPawn Pawn)
	{
		if (Mode == ENavigationMode::eVR)
		{
			Headset = FStandInHeadMountedDisplay::Install(3, 2);
			Headset->EnableStereo(true);
		}
		Controller()->SetNavigationType(Mode, FVector::ZeroVector, FQuat::Identity);
		ASSERT_EQ(Controller()->GetViewerMode(), Mode);
		if (Pawn == EPawn::DesktopPawn) Controller()->Possess(World()->SpawnActor<AQuarelDesktopCharacter>());
		if (Pawn == EPawn::None) Controller()->UnPossess();
	}

	UQuarelUserWidget* MakeWidget(EOwner Owner = EOwner::Viewer)
	{
		auto* Widget = CreateWidget<UQuarelMessageBox>(Controller(), UQuarelMessageBox::StaticClass());
		if (Owner == EOwner::Unplayed) Widget->SetOwningPlayer(World()->SpawnActor<APlayerController>());
		// The caller has to put the controller back on the local player afterwards, as the loop
		// over the cases does.
		if (Owner == EOwner::LocalPlayerWithoutController) Controller()->GetLocalPlayer()->PlayerController = nullptr;
		return Widget;
	}

	// decltype does not evaluate the call, so this line installs no headset. As a member, the
	// result of Install outlives EnterMode.
	decltype(FStandInHeadMountedDisplay::Install(3, 2)) Headset;
};

TEST_F(WidgetBaseTest, ShowGoesToTheViewportTheVRPanelOrNowhere)
{
	const FWhereCase Cases[] = {
		{"desktop", ENavigationMode::eDesktop, EPawn::ModePawn, EOwner::Viewer, EShownOn::Viewport},
		{"mechanical", ENavigationMode::eMechanical, EPawn::ModePawn, EOwner::Viewer, EShownOn::Viewport},
		{"mobile VR is not head-mounted", ENavigationMode::eVRMobile, EPawn::ModePawn, EOwner::Viewer, EShownOn::Viewport},
		{"head-mounted VR", ENavigationMode::eVR, EPawn::ModePawn, EOwner::Viewer, EShownOn::VRPanel},
		{"head-mounted VR, another pawn", ENavigationMode::eVR, EPawn::DesktopPawn, EOwner::Viewer, EShownOn::Nowhere},
		{"head-mounted VR, no pawn", ENavigationMode::eVR, EPawn::None, EOwner::Viewer, EShownOn::Nowhere},
		{"head-mounted VR, owner without local player", ENavigationMode::eVR, EPawn::ModePawn, EOwner::Unplayed, EShownOn::Viewport},
		{"head-mounted VR, local player without controller", ENavigationMode::eVR, EPawn::ModePawn, EOwner::LocalPlayerWithoutController,
			EShownOn::Viewport},
	};
	for (const FWhereCase& Case : Cases)
	{
		OpenLevel();
		EnterMode(Case.Mode, Case.Pawn);
		AQuarelVRPawn* VRPawn = Cast<AQuarelVRPawn>(Controller()->GetPawn());
		UQuarelUserWidget* Widget = MakeWidget(Case.Owner);
		Widget->ShowWidget();
		EXPECT_EQ(Widget->IsInViewport(), Case.Expected == EShownOn::Viewport) << Case.Name;
		EXPECT_EQ(Widget->GetViewportZOrder(), 0) << Case.Name;
		// Without a VR pawn there is no panel to read, and the case rests on the viewport checks
		// alone. With one, a case expecting Viewport also demands an empty panel, as for the
		// Unplayed owner in VR.
		if (VRPawn)
		{
			EXPECT_EQ(VRPawn->GetUserWidget(), Case.Expected == EShownOn::VRPanel ? Widget : nullptr) << Case.Name;
		}
		Widget->HideWidget();
		// Comes after HideWidget, so that hiding meets the same missing controller as showing did.
		Controller()->GetLocalPlayer()->PlayerController = Controller();
		EXPECT_FALSE(Widget->IsInViewport()) << Case.Name;
		if (VRPawn)
		{
			EXPECT_EQ(VRPawn->GetUserWidget(), nullptr) << Case.Name;
		}
	}
}

TEST_F(WidgetBaseTest, HideInHeadMountedVREmptiesThePanelWhateverItShows)
{
	EnterMode(ENavigationMode::eVR, EPawn::ModePawn);
	auto* Pawn = Cast<AQuarelVRPawn>(Controller()->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	UQuarelUserWidget* Shown = MakeWidget();
	UQuarelUserWidget* Other = MakeWidget();
	Shown->ShowWidget();
	Other->ShowWidget();
	EXPECT_EQ(Pawn->GetUserWidget(), Other) << "the last shown replaces the first";
	// Shown has already lost the panel to Other, yet hiding it removes Other: the hide does not
	// compare the panel's widget with itself.
	Shown->HideWidget();
	EXPECT_EQ(Pawn->GetUserWidget(), nullptr);
}

// The widget enters the viewport before the switch to VR, so the hide in VR misses it, and it
// takes a second hide, back in desktop mode, to remove it.
TEST_F(WidgetBaseTest, TheModeAtTheCallDecides)
{
	UQuarelUserWidget* Widget = MakeWidget();
	Widget->ShowWidget();
	ASSERT_TRUE(Widget->IsInViewport());
	EnterMode(ENavigationMode::eVR, EPawn::ModePawn);
	Widget->HideWidget();
	EXPECT_TRUE(Widget->IsInViewport()) << "hidden by the head-mounted rule: only the VR panel is emptied";
	EnterMode(ENavigationMode::eDesktop, EPawn::ModePawn);
	Widget->HideWidget();
	EXPECT_FALSE(Widget->IsInViewport());
}

TEST_F(WidgetBaseTest, AnOpenMessageBoxPaintsItsTitleAndTextOnACentredPanel)
{
	UClass* Class = StaticLoadClass(UQuarelMessageBox::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelMessageBoxUI"));
	ASSERT_TRUE(Class);
	auto* Box = CreateWidget<UQuarelMessageBox>(Controller(), Class);
	ASSERT_TRUE(Box);
	// As the owners do: the layout is made already when they fill the box.
	Box->Title = TEXT("Package not deleted");
	Box->Text = TEXT("the disk is full");
	Box->ShowWidget();
	ASSERT_TRUE(Box->IsInViewport());
	UWidget* Panel = Box->GetWidgetFromName(TEXT("MessagePanel"));
	ASSERT_TRUE(Panel);
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World());

	const auto ExpectShown = [&](const FString& Title, const FString& Text) {
		// The elements are gathered after this layout on every call, so the second call sees the
		// new strings.
		Window->LayOut();
		const FSlateDrawElement* PanelBox = nullptr;
		TArray<const FSlateDrawElement*> Texts;
		for (const FSlateDrawElement& Element : Window->GetPaintRecord().Elements)
		{
			if (Element.Kind == ESlateDrawElementKind::Box && Element.Widget == Panel->GetPaintName()) PanelBox = &Element;
			// The dot ends the name: a box called Box_1 does not pick up the texts of Box_10.
			if (Element.Kind == ESlateDrawElementKind::Text && Element.Widget.StartsWith(Box->GetName() + TEXT("."))) Texts.Add(&Element);
		}
		ASSERT_TRUE(PanelBox) << "the panel's background is painted";
		EXPECT_GT(PanelBox->Tint.A, 0.0f);
		// A panel at X 300 and 400 wide has its centre at 500, which passes in a window 1000 wide.
		const FVector2D Centre = PanelBox->Position + PanelBox->Size * 0.5f;
		EXPECT_NEAR(Centre.X, Window->GetSize().X * 0.5f, 1.0f);
		EXPECT_NEAR(Centre.Y, Window->GetSize().Y * 0.5f, 1.0f);
		EXPECT_GT(PanelBox->Size.X, 0.0f);
		EXPECT_LT(PanelBox->Size.X, Window->GetSize().X) << "a panel, not the whole screen";
		// An assertion rather than an expectation, because the lines below index Texts up to 2.
		ASSERT_EQ(Texts.Num(), 3) << "the title, the text and the close button's caption";
		EXPECT_TRUE(Texts[0]->Text.Equals(Title)) << Texts[0]->Text;
		EXPECT_TRUE(Texts[1]->Text.Equals(Text)) << Texts[1]->Text;
		EXPECT_LT(Texts[0]->Position.Y, Texts[1]->Position.Y) << "the title above the text";
		EXPECT_TRUE(Texts[2]->Text.Equals(TEXT("Close"))) << Texts[2]->Text;
		for (const FSlateDrawElement* Each : Texts)
		{
			EXPECT_GE(Each->Position.X, PanelBox->Position.X) << Each->Text;
			EXPECT_GE(Each->Position.Y, PanelBox->Position.Y) << Each->Text;
			EXPECT_LE(Each->Position.X + Each->Size.X, PanelBox->Position.X + PanelBox->Size.X) << Each->Text;
			EXPECT_LE(Each->Position.Y + Each->Size.Y, PanelBox->Position.Y + PanelBox->Size.Y) << Each->Text;
		}
	};
	ExpectShown(TEXT("Package not deleted"), TEXT("the disk is full"));
	// The showroom fills an open box again for its next problem.
	Box->Title = TEXT("Catalog not saved");
	Box->Text = TEXT("no room left on the disk for the catalog");
	// ShowWidget is not called again: changing the fields of an open box has to be enough for the
	// next layout.
	ExpectShown(TEXT("Catalog not saved"), TEXT("no room left on the disk for the catalog"));
}
