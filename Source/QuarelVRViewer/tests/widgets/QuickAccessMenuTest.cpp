// The quick-access menu of mobile VR: what it is made of, its clicks and
// the logo that switches gaze interaction.
#include "Components/Button.h"
#include "GUI/QuarelVRMobileCharacterWidget.h"
#include "Materials/Material.h"
#include "MobileShowRoom/QuarelShowRoomWidget.h"
#include "QuickAccessFixture.h"
#include "Textures/Texture2D.h"

#include <cmath>

namespace
{
// Ring button indices, as taken by OnQuickAccessClick and SetToggleButton.
constexpr int32 Teleport = 1;
constexpr int32 List = 2;

TEST_F(QuickAccessTest, FourButtonsAroundAClickableLogoAndAHiddenShowroomPanel)
{
	EXPECT_EQ(Menu->GetAttachParentActor(), Pawn);
	EXPECT_EQ(Menu->GetQuickAccessWidget()->GetUserWidgetObject(), Ring);
	EXPECT_EQ(Menu->GetQuickAccessWidget()->GetMaterial(0), static_cast<UMaterialInterface*>(HUD()->WidgetsMaterial));

	const TArray<UTexture2D*>& Icons = Menu->GetQuickAccessMenuIcons();
	// Two icons per button: the plain one at its index and the toggled one four places on, so
	// button 1 uses 1 and 5.
	ASSERT_EQ(Icons.Num(), 8);
	for (int32 Index = 0; Index < 7; ++Index) EXPECT_NE(Icons[Index], nullptr) << Index;
	// Slot 7 would be the toggled icon of button 3, which is not a toggle button.
	EXPECT_EQ(Icons[7], nullptr);

	const TArray<TSharedPtr<FCircleMenuButton>>& Buttons = Ring->GetButtons();
	ASSERT_EQ(Buttons.Num(), 4);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		SCOPED_TRACE(Index);
		const FCircleMenuButton& Button = *Buttons[Index];
		EXPECT_EQ(Button.Label, FString::Printf(TEXT("Button_%d"), Index));
		EXPECT_EQ(Button.bToggleButton, Index != 3);
		EXPECT_EQ(Ring->IsButtonActive(Index), Index == 0);
		// Steps of 60 degrees from the X axis spread the four buttons over a half circle: (1, 0),
		// (0.5, 0.866), (-0.5, 0.866) and (-1, 0).
		const float Degrees = 60.0f * static_cast<float>(Index);
		EXPECT_NEAR(Button.Direction.X, std::cos(FMath::DegreesToRadians(Degrees)), 1e-6f);
		EXPECT_NEAR(Button.Direction.Y, std::sin(FMath::DegreesToRadians(Degrees)), 1e-6f);
		// The offset is the direction scaled by 0.0325 with Y flipped; button 1 gets about
		// (0.0163, -0.0281).
		EXPECT_NEAR(Button.Offset.X, 0.0325f * Button.Direction.X, 1e-7f);
		EXPECT_NEAR(Button.Offset.Y, -0.0325f * Button.Direction.Y, 1e-7f);
		EXPECT_EQ(Button.Icon, Icons[Index]);
		EXPECT_EQ(Button.ToggledIcon, Icons[Index + 4]);
	}

	UWidgetComponent* Scenes = Menu->GetScenesWidget();
	EXPECT_EQ(Scenes->GetUserWidgetObject(), HUD()->GetShowRoomWidget());
	// Visibility and collision are separate settings: a panel that is only hidden could still be
	// hit by traces.
	EXPECT_FALSE(Scenes->IsVisible());
	EXPECT_EQ(Scenes->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

	// Only circle menus make a quick-access menu.
	EXPECT_EQ(Menu->CreateQuckAccessWidget(TSubclassOf<UQuarelCircleMenuWidget>()), nullptr);

	// The pawn carries the mode's screen in front of its camera, and takes the menu with it when it goes.
	EXPECT_EQ(Pawn->GetHUDWidgetComponent()->GetUserWidgetObject(), static_cast<UUserWidget*>(HUD()->GetVRMobileWidget()));
	EXPECT_EQ(CountActors<AQuarelFreeInteractionGUIActor>(), 1);
	Controller()->SetNavigationType(ENavigationMode::eDesktop, FVector::ZeroVector, FQuat::Identity);
	EXPECT_EQ(CountActors<AQuarelFreeInteractionGUIActor>(), 0);
	// The ring went with its menu, so the pointer is cleared to keep TearDown from ticking it.
	Ring = nullptr;
}

TEST_F(QuickAccessTest, TeleportAndListPickingExcludeEachOther)
{
	struct FCase
	{
		const char* Name;
		bool bTeleportBefore;
		bool bListBefore;
		int32 Button;
		bool bTeleportAfter;
		bool bListAfter;
	};
	// Clicking the button of the mode that is on turns that mode off, as in the third case, where
	// both end up false. Index 7 belongs to no button and leaves the modes as they were.
	const FCase Cases[] = {
		{"teleport while listing", false, true, Teleport, true, false},
		{"list while teleporting", true, false, List, false, true},
		{"teleport while teleporting", true, false, Teleport, false, false},
		{"list from nothing", false, false, List, false, true},
		{"an unknown button", true, false, 7, true, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The cases share one pawn, so both modes are switched off before the case's own starting
		// state is set.
		Handler()->SetTeleportationActive(false);
		Handler()->SetSceneStateListActive(false);
		Handler()->SetTeleportationActive(Case.bTeleportBefore);
		Handler()->SetSceneStateListActive(Case.bListBefore);
		// The modes were set on the handler, so the ring's toggles are brought into line by hand
		// before the click.
		Ring->SetToggleButton(Teleport, Case.bTeleportBefore);
		Ring->SetToggleButton(List, Case.bListBefore);
		Menu->OnQuickAccessClick(Case.Button);
		EXPECT_EQ(Pawn->IsTeleportActive(), Case.bTeleportAfter);
		EXPECT_EQ(Pawn->IsListPickingActive(), Case.bListAfter);
		// The other mode's toggle goes off with it; the clicked one is the ring's own.
		if (Case.Button == Teleport && Case.bListBefore)
		{
			EXPECT_FALSE(Ring->IsButtonActive(List));
		}
		if (Case.Button == List && Case.bTeleportBefore)
		{
			EXPECT_FALSE(Ring->IsButtonActive(Teleport));
		}
	}

	// Opening the ring shows the pawn's modes.
	Handler()->SetTeleportationActive(false);
	Handler()->SetSceneStateListActive(true);
	// Both toggles are set against the pawn's modes, so OnShowQuickButtons has to correct each of
	// them.
	Ring->SetToggleButton(Teleport, true);
	Ring->SetToggleButton(List, false);
	Menu->OnShowQuickButtons();
	EXPECT_FALSE(Ring->IsButtonActive(Teleport));
	EXPECT_TRUE(Ring->IsButtonActive(List));
	// List mode is on here, so this turns it off; the toggle is checked after a tick, when the
	// pawn has caught up.
	Pawn->ToggleListPicking();
	Tick();
	EXPECT_FALSE(Menu->IsListPickingButtonActive()) << "the pawn clears the list toggle once its list mode is off";

	// Button 0 flips the flag instead of setting a fixed value, so the test compares with the
	// value before the click.
	const bool bActions = Handler()->GetFreeInteractionData().bFreeActionEnabled;
	Menu->OnQuickAccessClick(0);
	EXPECT_NE(Handler()->GetFreeInteractionData().bFreeActionEnabled, bActions);
}

TEST_F(QuickAccessTest, ScenesButtonOpensTheMiniShowroomAndItsCloseButtonClosesIt)
{
	UWidgetComponent* Scenes = Menu->GetScenesWidget();
	Menu->OnQuickAccessClick(3);
	EXPECT_TRUE(Scenes->IsVisible());
	EXPECT_EQ(Scenes->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
	// While it is open the menu holds still, even looking ahead.
	Menu->UpdateWithView(FRotator(0.0f, 0.0f, 0.0f).Quaternion(), 1.0f / 60.0f);
	EXPECT_TRUE(IsRingOpen());

	// The HUD's showroom widget is the same object the menu's scenes component displays, so its
	// close button has to hide that component.
	HUD()->GetShowRoomWidget()->GetCloseMinimodeButton()->OnClicked.Broadcast();
	EXPECT_FALSE(Scenes->IsVisible());
	EXPECT_EQ(Scenes->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

TEST_F(QuickAccessTest, LogoOffEndsTeleportAndGazeInteractionAndOnAgainRestoresOnlyGaze)
{
	// 70 degrees down is well past the pitch of about 53 degrees at which the ring opens.
	const FQuat LookingDown = FRotator(-70.0f, 0.0f, 0.0f).Quaternion();
	Menu->UpdateWithView(LookingDown, 1.0f / 60.0f);
	ASSERT_TRUE(IsRingOpen());
	// Teleport is on before the logo is clicked, so its ending can be seen, and so can its staying
	// off when the logo is clicked again.
	Pawn->ToggleTeleportation();
	ASSERT_TRUE(Pawn->IsTeleportActive());

	Menu->OnQuickLogoClicked();
	EXPECT_FALSE(Menu->IsQuickAccessEnabled());
	EXPECT_FALSE(Pawn->IsTeleportActive());
	EXPECT_FALSE(Handler()->GetFreeInteractionData().bFreeActionEnabled);
	EXPECT_FALSE(Handler()->GetFreeInteractionData().bFreeNavigationEnabled);
	// The ring collapses only when its hide animation ends, so its clock is advanced by a second
	// first.
	FWidgetInput::Tick(Ring, 1.0f);
	EXPECT_FALSE(IsRingOpen()) << "hidden with its animation";
	Menu->UpdateWithView(LookingDown, 1.0f / 60.0f);
	EXPECT_FALSE(IsRingOpen()) << "looking down opens nothing while gaze is off";

	Menu->OnQuickLogoClicked();
	EXPECT_TRUE(Menu->IsQuickAccessEnabled());
	EXPECT_TRUE(Handler()->GetFreeInteractionData().bFreeActionEnabled);
	EXPECT_TRUE(Handler()->GetFreeInteractionData().bFreeNavigationEnabled);
	EXPECT_FALSE(Pawn->IsTeleportActive());
	Menu->UpdateWithView(LookingDown, 1.0f / 60.0f);
	EXPECT_TRUE(IsRingOpen());
}

TEST_F(QuickAccessTest, PawnForgetsAMenuThatIsGone)
{
	Menu->Destroy();
	// Cleared before the collection, or TearDown would test and tick a pointer to a widget that
	// may be gone.
	Ring = nullptr;
	CollectGarbage();
	// The pawn gets two frames to notice the loss before its getter is read.
	Tick(2);
	EXPECT_EQ(Pawn->GetFreeInteractionGUI(), nullptr);
}
}
