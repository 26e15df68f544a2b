/*
 * Pairs two int32 values with per-component sums and exact comparison. Components may be negative,
 * as when a larger point is subtracted, but results must fit int32.
 */
#pragma once

// FIntPoint: a point or size in whole pixels.

#include "CoreTypes.h"

struct FIntPoint
{
	int32 X = 0;
	int32 Y = 0;

	FIntPoint() = default;
	constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}

	FIntPoint operator+(const FIntPoint& Other) const { return {X + Other.X, Y + Other.Y}; }
	FIntPoint operator-(const FIntPoint& Other) const { return {X - Other.X, Y - Other.Y}; }
	bool operator==(const FIntPoint& Other) const { return X == Other.X && Y == Other.Y; }
	bool operator!=(const FIntPoint& Other) const { return !(*this == Other); }
};
