#include "Components/Widget.h"

#include "Blueprint/UserWidget.h"
#include "Components/PanelWidget.h"

DEFINE_UCLASS(UWidget)

UUserWidget* UWidget::GetOwningUserWidget() const
{
	return GetTypedOuter<UUserWidget>();
}

UPanelWidget* UWidget::GetParent() const
{
	return Slot && IsValid(Slot) ? Slot->Parent : nullptr;
}

bool UWidget::IsInteractable() const
{
	for (const UWidget* Widget = this; Widget; Widget = Widget->GetParent())
	{
		if (!Widget->bIsEnabled) return false;
	}
	return true;
}
