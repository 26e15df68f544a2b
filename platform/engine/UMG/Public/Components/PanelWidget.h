#pragma once

// UPanelWidget: a widget that holds children, each in a slot of the
// panel's slot class, in child order. A user widget is constructed when it
// is added and destructed when it is removed.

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

protected:
	virtual UClass* GetSlotClass() const { return UPanelSlot::StaticClass(); }

private:
	UPROPERTY()
	TArray<UPanelSlot*> Slots;
};
