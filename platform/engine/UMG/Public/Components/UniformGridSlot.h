#pragma once

#include "Components/PanelSlot.h"

UCLASS()
class UUniformGridSlot : public UPanelSlot
{
	GENERATED_BODY(UUniformGridSlot, UPanelSlot)

public:
	void SetColumn(int32 InColumn) { Column = InColumn; }
	void SetRow(int32 InRow) { Row = InRow; }
	void SetHorizontalAlignment(EHorizontalAlignment InAlignment) { HorizontalAlignment = InAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InAlignment) { VerticalAlignment = InAlignment; }

	int32 Column = 0;
	int32 Row = 0;
	EHorizontalAlignment HorizontalAlignment = HAlign_Left;
	EVerticalAlignment VerticalAlignment = VAlign_Top;
};
