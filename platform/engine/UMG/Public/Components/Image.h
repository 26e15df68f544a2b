#pragma once

// UImage: shows a brush, tinted by its colour and opacity; it asks for the
// brush's image size.

#include "Components/Widget.h"

class UTexture2D;

UCLASS()
class UImage : public UWidget
{
	GENERATED_BODY(UImage, UWidget)

public:
	// With bMatchSize the brush takes the texture's size (0 by 0 without one).
	void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
	void SetBrushTintColor(const FSlateColor& TintColor) { SetLayoutField(Brush.TintColor, TintColor); }
	void SetBrush(const FSlateBrush& InBrush) { SetLayoutField(Brush, InBrush); }
	const FSlateBrush& GetBrush() const { return Brush; }
	void SetColorAndOpacity(const FLinearColor& InColor) { SetLayoutField(ColorAndOpacity, InColor); }
	const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity; }

	FVector2D ComputeDesiredSize() const override { return Brush.ImageSize; }
	void Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;

private:
	FSlateBrush Brush;
	FLinearColor ColorAndOpacity = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
};
