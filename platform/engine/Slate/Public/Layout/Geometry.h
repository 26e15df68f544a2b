#pragma once

// Where a widget is on screen: its local size, the accumulated render
// transform from its local space to absolute (Slate) space, y down, and
// the accumulated layout (DPI) scale. The layout pass makes a child's
// geometry from its parent's with MakeChild.

#include "Layout/SlateRenderTransform.h"

struct FGeometry
{
	FGeometry() = default;
	// A root geometry: a uniform scale (layout and render alike) then a translation.
	FGeometry(const FVector2D& InLocalSize, const FVector2D& InAbsolutePosition, float InScale = 1.0f, float InLayoutScale = 1.0f)
		: LocalSize(InLocalSize), Transform(FVector2D(InScale, InScale), InAbsolutePosition), LayoutScale(InLayoutScale)
	{
	}
	FGeometry(const FVector2D& InLocalSize, const FSlateRenderTransform& InTransform, float InLayoutScale)
		: LocalSize(InLocalSize), Transform(InTransform), LayoutScale(InLayoutScale)
	{
	}

	// A child of ChildSize at ChildOffset in this geometry's local space;
	// its render transform (if any) applies about Pivot, a fraction of its size.
	FGeometry MakeChild(const FVector2D& ChildOffset, const FVector2D& ChildSize, const FSlateRenderTransform* RenderTransform = nullptr,
		const FVector2D& Pivot = FVector2D(0.5f, 0.5f)) const;

	const FVector2D& GetLocalSize() const { return LocalSize; }
	FVector2D GetAbsolutePosition() const { return Transform.Translation; }
	FVector2D GetAbsoluteSize() const { return Transform.TransformVector(LocalSize); }
	float GetLayoutScale() const { return LayoutScale; }
	FVector2D LocalToAbsolute(const FVector2D& LocalPoint) const { return Transform.TransformPoint(LocalPoint); }
	FVector2D LocalToAbsoluteVector(const FVector2D& LocalVector) const { return Transform.TransformVector(LocalVector); }
	FVector2D AbsoluteToLocal(const FVector2D& AbsolutePoint) const { return Transform.InverseTransformPoint(AbsolutePoint); }
	// The absolute point lies on the widget (edges included).
	bool IsUnderLocation(const FVector2D& AbsolutePoint) const;

private:
	FVector2D LocalSize = FVector2D(0.0f, 0.0f);
	FSlateRenderTransform Transform;
	float LayoutScale = 1.0f;
};
