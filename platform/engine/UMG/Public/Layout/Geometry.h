#pragma once

// Where a widget is on screen: its local size, the accumulated render
// transform to absolute (Slate) space - a uniform scale then a translation,
// y down - and the layout (DPI) scale. Headless widgets have no layout
// pass; whoever places them sets their cached geometry.

#include "Math/Vector2D.h"

struct FGeometry
{
	FGeometry() = default;
	FGeometry(const FVector2D& InLocalSize, const FVector2D& InAbsolutePosition, float InScale = 1.0f, float InLayoutScale = 1.0f)
		: LocalSize(InLocalSize), AbsolutePosition(InAbsolutePosition), Scale(InScale), LayoutScale(InLayoutScale) {}

	const FVector2D& GetLocalSize() const { return LocalSize; }
	const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
	float GetAccumulatedScale() const { return Scale; }
	float GetLayoutScale() const { return LayoutScale; }
	// A local point through the accumulated render transform.
	FVector2D LocalToAbsolute(const FVector2D& LocalPoint) const { return AbsolutePosition + LocalPoint * Scale; }
	// A local vector through the transform without its translation.
	FVector2D LocalToAbsoluteVector(const FVector2D& LocalVector) const { return LocalVector * Scale; }

private:
	FVector2D LocalSize = FVector2D(0.0f, 0.0f);
	FVector2D AbsolutePosition = FVector2D(0.0f, 0.0f);
	float Scale = 1.0f;
	float LayoutScale = 1.0f;
};
