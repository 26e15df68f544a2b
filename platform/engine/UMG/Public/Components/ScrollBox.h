#pragma once

// UScrollBox: a panel whose children scroll.

#include "Components/PanelWidget.h"

UCLASS()
class UScrollBox : public UPanelWidget
{
	GENERATED_BODY(UScrollBox, UPanelWidget)
};
