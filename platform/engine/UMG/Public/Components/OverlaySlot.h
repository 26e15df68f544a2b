#pragma once

#include "Components/PanelSlot.h"
#include "Layout/Margin.h"

UCLASS()
class UOverlaySlot : public UPanelSlot
{
	GENERATED_BODY(UOverlaySlot, UPanelSlot)

public:
	void SetHorizontalAlignment(EHorizontalAlignment InAlignment) { HorizontalAlignment = InAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InAlignment) { VerticalAlignment = InAlignment; }
	void SetPadding(const FMargin& InPadding) { Padding = InPadding; }

	EHorizontalAlignment HorizontalAlignment = HAlign_Left;
	EVerticalAlignment VerticalAlignment = VAlign_Top;
	FMargin Padding;
};
