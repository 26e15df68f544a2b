/*
 * Starts a child at the top left instead of filling the panel.
 */
#pragma once

#include "Components/PanelSlot.h"

UCLASS()
class UOverlaySlot : public UPanelSlot
{
	GENERATED_BODY(UOverlaySlot, UPanelSlot)

public:
	UOverlaySlot()
	{
		HorizontalAlignment = HAlign_Left;
		VerticalAlignment = VAlign_Top;
	}
};
