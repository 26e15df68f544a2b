#pragma once

// UPanelWidget: a widget that holds children, each in a slot of the
// panel's slot class, in child order. A user widget is constructed when it
// is added and destructed when it is removed.
//
// Layout, unless a panel says otherwise: the children stacked over one
// another, each aligned with its slot's alignment and padding in the whole
// panel; the panel asks for the largest child with its padding.

#include "Components/PanelSlot.h"
#include "Components/Widget.h"

UCLASS()
class UPanelWidget : public UWidget
{
	GENERATED_BODY(UPanelWidget, UWidget)

public:
	// The new slot; null for no widget. A widget in another panel moves here.
	UPanelSlot* AddChild(UWidget* Content);
	bool RemoveChild(UWidget* Content);
	bool RemoveChildAt(int32 Index);
	void ClearChildren();

	int32 GetChildrenCount() const { return Slots.Num(); }
	UWidget* GetChildAt(int32 Index) const { return Slots.IsValidIndex(Index) ? Slots[Index]->Content : nullptr; }
	TArray<UWidget*> GetAllChildren() const;
	int32 GetChildIndex(const UWidget* Content) const;
	const TArray<UPanelSlot*>& GetSlots() const { return Slots; }

	FVector2D ComputeDesiredSize() const override;
	void ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;

	// Where a child of DesiredSize goes in an area of AreaSize: its offset
	// and size after the slot's padding and alignment (Fill and none without a slot).
	static void AlignChild(
		const FVector2D& AreaSize, const FVector2D& DesiredSize, const UPanelSlot* ChildSlot, FVector2D& OutOffset, FVector2D& OutSize);
	static void AlignChild(const FVector2D& AreaSize, const FVector2D& DesiredSize, EHorizontalAlignment Horizontal, EVerticalAlignment Vertical,
		const FMargin& Padding, FVector2D& OutOffset, FVector2D& OutSize);
	// A child's geometry at Offset with Size, its render transform applied.
	static FArrangedWidget ArrangeChild(const FGeometry& MyGeometry, UWidget* Child, const FVector2D& Offset, const FVector2D& Size);

protected:
	virtual UClass* GetSlotClass() const { return UPanelSlot::StaticClass(); }

private:
	UPROPERTY()
	TArray<UPanelSlot*> Slots;
};
