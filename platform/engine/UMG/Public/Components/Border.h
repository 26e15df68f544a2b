#pragma once

// UBorder: a frame drawn with its background brush.

#include "Components/Widget.h"

UCLASS()
class UBorder : public UWidget
{
	GENERATED_BODY(UBorder, UWidget)

public:
	void SetBrushFromMaterial(UObject* Material) { Background.SetResourceObject(Material); }
	UWidget* GetContent() const { return Content; }
	void SetContent(UWidget* InContent) { Content = InContent; }

	FSlateBrush Background;

private:
	UPROPERTY()
	UWidget* Content = nullptr;
};
