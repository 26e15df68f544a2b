#pragma once

// UBorder: a frame drawn with its background brush, tinted by its brush
// colour, around its content (filling it by default).

#include "Components/ContentWidget.h"

UCLASS()
class UBorder : public UContentWidget
{
	GENERATED_BODY(UBorder, UContentWidget)

public:
	void SetBrushFromMaterial(UObject* Material) { Background.SetResourceObject(Material); }
	void SetBrush(const FSlateBrush& Brush) { Background = Brush; }
	// The colour the background brush is drawn with, over the brush's own tint.
	void SetBrushColor(const FLinearColor& Color) { BrushColor = Color; }

	void Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;

	FSlateBrush Background;
	FLinearColor BrushColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
};
