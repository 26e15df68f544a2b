#pragma once

// UUniformGridPanel: children in equal cells, each at the column and row of its slot.

#include "Components/PanelWidget.h"
#include "Components/UniformGridSlot.h"

UCLASS()
class UUniformGridPanel : public UPanelWidget
{
	GENERATED_BODY(UUniformGridPanel, UPanelWidget)

public:
	UUniformGridSlot* AddChildToUniformGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);

protected:
	UClass* GetSlotClass() const override { return UUniformGridSlot::StaticClass(); }
};
