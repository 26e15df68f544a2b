/*
 * Keeps the base panel's stacking layout and changes only the slot class.
 */
#pragma once

// UOverlay: children stacked over one another.

#include "Components/OverlaySlot.h"
#include "Components/PanelWidget.h"

UCLASS()
class UOverlay : public UPanelWidget
{
	GENERATED_BODY(UOverlay, UPanelWidget)

public:
	// Null for a null widget, as AddChild then gives no slot.
	UOverlaySlot* AddChildToOverlay(UWidget* Content) { return Cast<UOverlaySlot>(AddChild(Content)); }

protected:
	UClass* GetSlotClass() const override { return UOverlaySlot::StaticClass(); }
};
