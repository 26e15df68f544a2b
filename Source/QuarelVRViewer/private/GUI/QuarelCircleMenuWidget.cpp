#include "GUI/QuarelCircleMenuWidget.h"

DEFINE_UCLASS(UQuarelCircleMenuWidget)
DEFINE_UFUNCTION_EVENT(UQuarelCircleMenuWidget, ShowButtons)

TSharedPtr<FCircleMenuButton> UQuarelCircleMenuWidget::CreateCircleButton(int32 Index, FString Text, bool bToggle)
{
	if (Index < 0) return nullptr;
	TSharedPtr<FCircleMenuButton> Button = MakeShared<FCircleMenuButton>();
	Button->Index = Index;
	Button->Label = Text;
	Button->bToggleButton = bToggle;
	if (Buttons.Num() <= Index) Buttons.SetNum(Index + 1);
	Buttons[Index] = Button;
	return Button;
}

void UQuarelCircleMenuWidget::SetToggleButton(int32 Index, bool bOn)
{
	if (!Buttons.IsValidIndex(Index) || !Buttons[Index].IsValid() || !Buttons[Index]->bToggleButton) return;
	Buttons[Index]->bToggled = bOn;
}

bool UQuarelCircleMenuWidget::IsButtonActive(int32 Index) const
{
	return Buttons.IsValidIndex(Index) && Buttons[Index].IsValid() && Buttons[Index]->bToggleButton && Buttons[Index]->bToggled;
}

void UQuarelCircleMenuWidget::ShowButtons_Implementation(bool /*bShow*/, bool /*bAnimate*/)
{
}

UTexture2D* UQuarelCircleMenuWidget::GetButtonIcon(int32 Index) const
{
	if (!Buttons.IsValidIndex(Index) || !Buttons[Index].IsValid()) return nullptr;
	const FCircleMenuButton& Button = *Buttons[Index];
	return Button.bToggled ? Button.ToggledIcon : Button.Icon;
}
