/*
 * Holds a child's grid cell, column 0 and row 0 until set, with top-left alignment instead of
 * Fill.
 */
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
	/* Stored without a range check; setting the same column again counts no layout change. */
	void SetColumn(int32 InColumn) { UWidget::SetLayoutField(Column, InColumn); }
	void SetRow(int32 InRow) { UWidget::SetLayoutField(Row, InRow); }
	int32 GetColumn() const { return Column; }
	int32 GetRow() const { return Row; }

private:
	int32 Column = 0;
	int32 Row = 0;
};
