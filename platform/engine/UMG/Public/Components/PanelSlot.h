#pragma once

// The place of one child in a panel: its alignment in the space the panel
// gives it and the padding around it (Fill and none unless the slot class
// says otherwise); panels with more options derive from it.

#include "Components/Widget.h"
#include "Layout/Margin.h"

UCLASS()
class UPanelSlot : public UObject
{
	GENERATED_BODY(UPanelSlot, UObject)

public:
	void SetHorizontalAlignment(EHorizontalAlignment InAlignment) { HorizontalAlignment = InAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InAlignment) { VerticalAlignment = InAlignment; }
	void SetPadding(const FMargin& InPadding) { Padding = InPadding; }

	UPROPERTY()
	UPanelWidget* Parent = nullptr;
	UPROPERTY()
	UWidget* Content = nullptr;
	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;
	FMargin Padding;
};
