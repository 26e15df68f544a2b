#pragma once

// FBox: an axis-aligned box. A default box has zero corners and is not
// valid; adding a point to an invalid box makes it exactly that point.

#include "Math/Matrix.h"

struct FTransform;

struct FBox
{
	FVector Min = FVector::ZeroVector;
	FVector Max = FVector::ZeroVector;
	bool IsValid = false;

	FBox() = default;
	explicit FBox(EForceInit) {}
	FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(true) {}
	// The smallest box around the points; invalid for none.
	FBox(const FVector* Points, int32 Count);

	static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return FBox(Origin - Extent, Origin + Extent); }

	FBox& operator+=(const FVector& Point);
	FBox& operator+=(const FBox& Other);
	FBox operator+(const FVector& Point) const
	{
		FBox R(*this);
		R += Point;
		return R;
	}
	FBox operator+(const FBox& Other) const
	{
		FBox R(*this);
		R += Other;
		return R;
	}
	bool operator==(const FBox& Other) const { return Min == Other.Min && Max == Other.Max && IsValid == Other.IsValid; }
	bool operator!=(const FBox& Other) const { return !(*this == Other); }

	FVector GetCenter() const { return (Min + Max) * 0.5f; }
	FVector GetExtent() const { return (Max - Min) * 0.5f; }
	FVector GetSize() const { return Max - Min; }
	void GetCenterAndExtents(FVector& Center, FVector& Extents) const
	{
		Extents = GetExtent();
		Center = Min + Extents;
	}
	// True when the boxes overlap or touch (on every axis neither minimum lies above the other maximum).
	bool Intersect(const FBox& Other) const;
	FBox ShiftBy(const FVector& Offset) const { return FBox(Min + Offset, Max + Offset); }
	// The axis-aligned box around this box after the transform.
	FBox TransformBy(const FMatrix& M) const;
	FBox TransformBy(const FTransform& T) const;
};
