#pragma once

// UImage: shows a brush.

#include "Components/Widget.h"

class UTexture2D;

UCLASS()
class UImage : public UWidget
{
	GENERATED_BODY(UImage, UWidget)

public:
	// With bMatchSize the brush takes the texture's size (0 by 0 without one).
	void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
	void SetBrush(const FSlateBrush& InBrush) { Brush = InBrush; }
	void SetBrushTintColor(const FSlateColor& TintColor) { Brush.TintColor = TintColor; }

	FSlateBrush Brush;
};
