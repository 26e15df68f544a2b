#pragma once

// The paint record: what one frame of a window (the game viewport, or a
// widget component's draw area) would draw, element by element in paint
// order, in absolute coordinates. Rendering/SlatePaintRasterizer.h draws
// it into pixels.

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "UObject/WeakObjectPtr.h"

#include <limits>

enum class ESlateDrawElementKind : uint8
{
	// A brush (image, border background, button style) over a rectangle.
	Box,
	Text
};

struct FSlateDrawElement
{
	ESlateDrawElementKind Kind = ESlateDrawElementKind::Box;
	int32 Layer = 0;
	// The widget that painted it ("Outer.Name" path below its user widget).
	FString Widget;
	FVector2D Position = FVector2D(0.0f, 0.0f);
	FVector2D Size = FVector2D(0.0f, 0.0f);
	// The brush's resource (texture, material) by name; empty for none.
	FString Resource;
	// The brush's resource itself, for its pixels; none for a plain colour.
	TWeakObjectPtr<UObject> ResourceObject;
	FLinearColor Tint = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	FString Text;
	// Text only: the font size in pixels as drawn (the layout's size by the widget's scale).
	float FontSize = 0.0f;
	// Nothing is drawn outside this absolute rectangle (a clipping panel's).
	FVector2D ClipMin = FVector2D(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
	FVector2D ClipMax = FVector2D(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
};

struct FSlateWindowElementList
{
	void Reset(uint64 InFrame)
	{
		Elements.Reset();
		Frame = InFrame;
	}
	FSlateDrawElement& AddBox(
		int32 Layer, const FString& Widget, const FVector2D& Position, const FVector2D& Size, const FString& Resource, const FLinearColor& Tint);
	FSlateDrawElement& AddText(
		int32 Layer, const FString& Widget, const FVector2D& Position, const FVector2D& Size, const FString& Text, const FLinearColor& Tint);

	// One line per element: layer, kind, widget, rectangle, then the
	// resource or the quoted text, and the tint; positions to 0.1.
	FString Dump() const;

	TArray<FSlateDrawElement> Elements;
	uint64 Frame = 0;
};
