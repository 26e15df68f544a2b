/*
 * Derives its size from two corners. As Max is exclusive, no 1 is added: (2, 3) to (10, 7) is 8
 * wide and 4 high.
 */
#pragma once

// FIntRect: a pixel rectangle from Min (inclusive) to Max (exclusive).

#include "Math/IntPoint.h"

struct FIntRect
{
	FIntPoint Min;
	FIntPoint Max;

	FIntRect() = default;
	constexpr FIntRect(int32 X0, int32 Y0, int32 X1, int32 Y1) : Min(X0, Y0), Max(X1, Y1) {}
	constexpr FIntRect(FIntPoint InMin, FIntPoint InMax) : Min(InMin), Max(InMax) {}

	int32 Width() const { return Max.X - Min.X; }
	int32 Height() const { return Max.Y - Min.Y; }
	int32 Area() const { return Width() * Height(); }
	// Inverted corners count as empty too. Area alone cannot show this, as two negative sides
	// multiply to a positive number.
	bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
	bool operator==(const FIntRect& Other) const { return Min == Other.Min && Max == Other.Max; }
	bool operator!=(const FIntRect& Other) const { return !(*this == Other); }
};
