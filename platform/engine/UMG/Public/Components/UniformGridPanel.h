#pragma once

// UUniformGridPanel: children in equal cells, each at the column and row
// of its slot; the columns and rows are as many as the highest slot asks,
// each cell as large as the largest child (plus the slot padding).

#include "Components/PanelWidget.h"
#include "Components/UniformGridSlot.h"

UCLASS()
class UUniformGridPanel : public UPanelWidget
{
	GENERATED_BODY(UUniformGridPanel, UPanelWidget)

public:
	UUniformGridSlot* AddChildToUniformGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);

	FVector2D ComputeDesiredSize() const override;
	void ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;

	// Around every cell.
	void SetSlotPadding(const FMargin& InPadding) { SetLayoutField(SlotPadding, InPadding); }
	const FMargin& GetSlotPadding() const { return SlotPadding; }

protected:
	UClass* GetSlotClass() const override { return UUniformGridSlot::StaticClass(); }

private:
	FMargin SlotPadding;
	void CountCells(int32& OutColumns, int32& OutRows) const;
};
