/*
 * Finds a widget's place in its tree by walking outward from it, and adds its own fields to the
 * inputs that decide whether a layout can be reused.
 */
#include "Components/Widget.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutInputs.h"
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

UWidget* UWidget::GetLayoutParent() const
{
	if (UPanelWidget* Panel = GetParent()) return Panel;
	UUserWidget* Owner = GetOwningUserWidget();
	// The root widget of a user widget has no panel above it, so its parent is the user widget;
	// this lets upward walks cross from one nested layout into the next.
	return Owner && Owner->GetRootWidget() == this ? Owner : nullptr;
}

bool UWidget::IsInteractable() const
{
	for (const UWidget* Widget = this; Widget; Widget = Widget->GetLayoutParent())
	{
		// One disabled ancestor is enough to disable everything below it.
		if (!Widget->bIsEnabled) return false;
	}
	return true;
}

FString UWidget::GetPaintName() const
{
	const UUserWidget* Owner = GetOwningUserWidget();
	return Owner ? Owner->GetName() + TEXT(".") + GetName() : GetName();
}

void UWidget::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	// Its address stands for its class (see FWidgetLayoutInputs::AddChild).
	Inputs.Add(Visibility);
	Inputs.Add(DesiredSizeOverride);
	Inputs.Add(RenderTransform.Translation);
	Inputs.Add(RenderTransform.Scale);
}
