#pragma once

// The paint record: what one frame of a window (the game viewport, or a
// widget component's draw area) would draw, element by element in paint
// order, in absolute coordinates. Nothing is rasterised headless.

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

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
	FLinearColor Tint = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	FString Text;
};

struct FSlateWindowElementList
{
	void Reset(uint64 InFrame)
	{
		Elements.Reset();
		Frame = InFrame;
	}
	void AddBox(int32 Layer, const FString& Widget, const FVector2D& Position, const FVector2D& Size, const FString& Resource, const FLinearColor& Tint);
	void AddText(int32 Layer, const FString& Widget, const FVector2D& Position, const FVector2D& Size, const FString& Text, const FLinearColor& Tint);

	// One line per element: layer, kind, widget, rectangle, then the
	// resource or the quoted text, and the tint; positions to 0.1.
	FString Dump() const;

	TArray<FSlateDrawElement> Elements;
	uint64 Frame = 0;
};
