#pragma once

// The basic level in mobile VR: the pawn and its quick-access menu on the
// panel at its feet, the menu's ring laid out by the panel's window.

#include "Blueprint/WidgetInput.h"
#include "Components/WidgetComponent.h"
#include "GUI/QuarelCircleMenuWidget.h"
#include "GUI/QuarelFreeInteractionGUIActor.h"
#include "QuarelInteractionHandler.h"
#include "QuarelVRMobileCharacter.h"
#include "ViewerLevelFixture.h"

class QuickAccessTest : public ViewerLevelTest
{
protected:
	AQuarelVRMobileCharacter* Pawn = nullptr;
	AQuarelFreeInteractionGUIActor* Menu = nullptr;
	UQuarelCircleMenuWidget* Ring = nullptr;

	void SetUp() override
	{
		OpenLevel(FString(), TEXT("-VRMobile"));
		Pawn = Cast<AQuarelVRMobileCharacter>(Controller()->GetPawn());
		ASSERT_NE(Pawn, nullptr);
		Menu = Pawn->GetFreeInteractionGUI();
		ASSERT_NE(Menu, nullptr);
		Ring = Menu->GetQuickWidget();
		ASSERT_NE(Ring, nullptr);
		// The dwell state is shared by the process: start from nothing.
		AQuarelFreeInteractionGUIActor::ProcessWidgetInteraction(0.0f, nullptr);
	}
	void TearDown() override
	{
		// The ring's animation clocks are shared by every menu: let whatever runs end.
		if (Ring && IsValid(Ring)) FWidgetInput::Tick(Ring, 5.0f);
		ViewerLevelTest::TearDown();
	}

	UQuarelInteractionHandler* Handler() const { return Pawn->GetInteractionHandler(); }
	bool IsRingOpen() const { return Ring->GetWidgetFromName(TEXT("CircleOverlayBorder"))->GetVisibility() != ESlateVisibility::Collapsed; }
};
