/*
 * Turns a child's offset, size and optional render transform into absolute geometry, and maps
 * absolute points back for hit tests. MakeChild composes transforms from the inside out, so a
 * child carries the accumulated scale and translation of its ancestors. IsUnderLocation undoes
 * that transform and compares in local space.
 */
#include "Layout/Geometry.h"
#include "Layout/Visibility.h"

namespace
{
float Inverse(float Scale, float Value)
{
	// A zero scale has no inverse; 0 stands in to avoid the division.
	return Scale != 0.0f ? Value / Scale : 0.0f;
}
}

FVector2D FSlateRenderTransform::InverseTransformPoint(const FVector2D& Point) const
{
	return FVector2D(Inverse(Scale.X, Point.X - Translation.X), Inverse(Scale.Y, Point.Y - Translation.Y));
}

FGeometry FGeometry::MakeChild(
	const FVector2D& ChildOffset, const FVector2D& ChildSize, const FSlateRenderTransform* RenderTransform, const FVector2D& Pivot) const
{
	FSlateRenderTransform Local(ChildOffset);
	if (RenderTransform)
	{
		// About the pivot: move it to the origin, transform, move it back.
		const FVector2D PivotPoint = Pivot * ChildSize;
		const FSlateRenderTransform AboutPivot(
			RenderTransform->Scale, PivotPoint - PivotPoint * RenderTransform->Scale + RenderTransform->Translation);
		// Order matters: the pivot transform acts in the child's own space, then the offset places
		// it in the parent, and the parent's transform comes last.
		Local = AboutPivot.Concatenate(Local);
	}
	return FGeometry(ChildSize, Local.Concatenate(Transform), LayoutScale);
}

bool FGeometry::IsUnderLocation(const FVector2D& AbsolutePoint) const
{
	// Needed because the inverse yields 0 on an axis of zero scale, which the edge-inclusive test
	// below would take as a hit.
	if (Transform.Scale.X == 0.0f || Transform.Scale.Y == 0.0f) return false;
	const FVector2D Local = AbsoluteToLocal(AbsolutePoint);
	return Local.X >= 0.0f && Local.Y >= 0.0f && Local.X <= LocalSize.X && Local.Y <= LocalSize.Y;
}

const TCHAR* SlateVisibility::ToString(ESlateVisibility V)
{
	switch (V)
	{
	case ESlateVisibility::Visible:
		return TEXT("Visible");
	case ESlateVisibility::Collapsed:
		return TEXT("Collapsed");
	case ESlateVisibility::Hidden:
		return TEXT("Hidden");
	case ESlateVisibility::HitTestInvisible:
		return TEXT("HitTestInvisible");
	case ESlateVisibility::SelfHitTestInvisible:
		return TEXT("SelfHitTestInvisible");
	}
	// Reached only by a value that matches no enumerator.
	return TEXT("?");
}
