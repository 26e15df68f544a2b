#pragma once

#include "Components/PanelSlot.h"

UCLASS()
class UUniformGridSlot : public UPanelSlot
{
	GENERATED_BODY(UUniformGridSlot, UPanelSlot)

public:
	UUniformGridSlot()
	{
		HorizontalAlignment = HAlign_Left;
		VerticalAlignment = VAlign_Top;
	}
	void SetColumn(int32 InColumn) { Column = InColumn; }
	void SetRow(int32 InRow) { Row = InRow; }

	int32 Column = 0;
	int32 Row = 0;
};
