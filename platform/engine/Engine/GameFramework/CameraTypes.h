#pragma once

// The view of a camera: where it is, where it looks and its field of view.

#include "CoreMinimal.h"

struct FMinimalViewInfo
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	// Horizontal field of view in degrees.
	float FOV = 90.0f;
	float AspectRatio = 16.0f / 9.0f;
};
