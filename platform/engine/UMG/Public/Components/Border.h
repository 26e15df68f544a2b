#pragma once

// UBorder: a frame drawn with its background brush.

#include "Components/Widget.h"

UCLASS()
class UBorder : public UWidget
{
	GENERATED_BODY(UBorder, UWidget)

public:
	FSlateBrush Background;
};
