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

	void SetBrush(const FSlateBrush& InBrush) { Background = InBrush; }
	// The colour the background brush is drawn with, over the brush's own tint.
	void SetBrushColor(const FLinearColor& InColor) { BrushColor = InColor; }

	FSlateBrush Background;
	FLinearColor BrushColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

private:
	UPROPERTY()
	UWidget* Content = nullptr;
};
