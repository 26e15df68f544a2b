#include "GUI/QuarelCircleMenuWidget.h"
#include "ViewerLevelFixture.h"

class CircleMenuTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		OpenLevel();
		Menu = CreateWidget<UQuarelCircleMenuWidget>(Controller(), UQuarelCircleMenuWidget::StaticClass());
	}
	UQuarelCircleMenuWidget* Menu = nullptr;
};

TEST_F(CircleMenuTest, TogglesOnlyExistingToggleButtons)
{
	Menu->CreateCircleButton(0, TEXT("Fly View"), true);
	Menu->CreateCircleButton(2, TEXT("Help"), false);
	struct FCase
	{
		int32 Index;
		bool bActive;
	};
	// 1 is a hole, 2 does not toggle, -1 and 3 hold nothing.
	const FCase Cases[] = {{0, true}, {1, false}, {2, false}, {-1, false}, {3, false}};
	for (const FCase& Case : Cases)
	{
		Menu->SetToggleButton(Case.Index, true);
		EXPECT_EQ(Menu->IsButtonActive(Case.Index), Case.bActive) << "index " << Case.Index;
	}
	EXPECT_EQ(Menu->GetButtons().Num(), 3);
	EXPECT_EQ(Menu->GetButtons()[0]->Index, 0);
	EXPECT_EQ(Menu->GetButtons()[0]->Label, FString(TEXT("Fly View")));

	// A new record at an index replaces the one there, toggled off.
	Menu->CreateCircleButton(0, TEXT("Fly View"), true);
	EXPECT_FALSE(Menu->IsButtonActive(0));
	EXPECT_EQ(Menu->CreateCircleButton(-1, TEXT("none"), true), nullptr);
}
