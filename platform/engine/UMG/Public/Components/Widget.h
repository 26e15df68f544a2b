#pragma once

// UWidget: one element of a widget layout. Elements of a widget blueprint
// are made with their user widget (outer: the user widget, name: the
// element's name in the layout). A widget added to a panel sits in one of
// its slots.

#include "CoreUObject.h"
#include "Styling/SlateTypes.h"

class UPanelSlot;
class UPanelWidget;
class UUserWidget;

UCLASS()
class UWidget : public UObject
{
	GENERATED_BODY(UWidget, UObject)

public:
	// The user widget whose layout holds this element (null for a user
	// widget that is not inside another).
	UUserWidget* GetOwningUserWidget() const;

	// The slot of the panel holding this widget; null outside a panel.
	UPROPERTY()
	UPanelSlot* Slot = nullptr;
	UPanelWidget* GetParent() const;

	ESlateVisibility GetVisibility() const { return Visibility; }
	void SetVisibility(ESlateVisibility InVisibility) { Visibility = InVisibility; }
	bool GetIsEnabled() const { return bIsEnabled; }
	void SetIsEnabled(bool bInIsEnabled) { bIsEnabled = bInIsEnabled; }
	// False when this widget or a panel it sits in is disabled: it takes no input.
	bool IsInteractable() const;
	// The pointer is over the widget (headless: as the input stand-in last said).
	bool IsHovered() const { return bHovered; }

private:
	ESlateVisibility Visibility = ESlateVisibility::Visible;
	bool bIsEnabled = true;
	bool bHovered = false;
	friend struct FWidgetInput;
};
