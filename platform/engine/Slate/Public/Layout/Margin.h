#pragma once

#include "CoreMinimal.h"

struct FMargin
{
	FMargin() = default;
	explicit FMargin(float Uniform) : Left(Uniform), Top(Uniform), Right(Uniform), Bottom(Uniform) {}
	FMargin(float InLeft, float InTop, float InRight, float InBottom) : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}

	float Left = 0.0f;
	float Top = 0.0f;
	float Right = 0.0f;
	float Bottom = 0.0f;

	// The room the margin takes along each axis, beyond what it pads.
	FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }
};
