#pragma once

// A 2D transform of scale then translation (no rotation or shear: nothing
// in the viewer turns a widget), as Slate accumulates it from layout
// offsets, the DPI scale and render transforms.

#include "Math/Vector2D.h"

struct FSlateRenderTransform
{
	FSlateRenderTransform() = default;
	explicit FSlateRenderTransform(const FVector2D& InTranslation) : Translation(InTranslation) {}
	FSlateRenderTransform(const FVector2D& InScale, const FVector2D& InTranslation) : Scale(InScale), Translation(InTranslation) {}

	FVector2D TransformPoint(const FVector2D& Point) const { return Point * Scale + Translation; }
	FVector2D TransformVector(const FVector2D& Vector) const { return Vector * Scale; }
	// Scales of 0 map every point to the translation (a widget shrunk to nothing).
	FVector2D InverseTransformPoint(const FVector2D& Point) const;
	// This transform followed by Outer.
	FSlateRenderTransform Concatenate(const FSlateRenderTransform& Outer) const
	{
		return FSlateRenderTransform(Scale * Outer.Scale, Outer.TransformPoint(Translation));
	}

	FVector2D Scale = FVector2D(1.0f, 1.0f);
	FVector2D Translation = FVector2D(0.0f, 0.0f);
};
