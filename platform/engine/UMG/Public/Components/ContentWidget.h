#pragma once

// UContentWidget: a panel of at most one child, its content. Setting new
// content replaces the old.

#include "Components/PanelWidget.h"

UCLASS()
class UContentWidget : public UPanelWidget
{
	GENERATED_BODY(UContentWidget, UPanelWidget)

public:
	UWidget* GetContent() const { return GetChildAt(0); }
	// The content's slot; null for none.
	UPanelSlot* SetContent(UWidget* Content);
	UPanelSlot* GetContentSlot() const { return GetSlots().Num() > 0 ? GetSlots()[0] : nullptr; }
};
