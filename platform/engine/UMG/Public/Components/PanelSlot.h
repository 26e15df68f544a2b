#pragma once

// The place of one child in a panel; panels with layout options derive from it.

#include "Components/Widget.h"

UCLASS()
class UPanelSlot : public UObject
{
	GENERATED_BODY(UPanelSlot, UObject)

public:
	UPROPERTY()
	UPanelWidget* Parent = nullptr;
	UPROPERTY()
	UWidget* Content = nullptr;
};
