#pragma once

// Where a scene without "ground" nodes lets the user stand: the teleport
// arc of the hands and the gaze teleport ask the same question.

#include "CoreMinimal.h"

// A surface whose normal's Z exceeds 0.86 (about 30 degrees of slope).
// Compared in double precision: the float 0.86 itself lies just above 0.86.
inline bool QuarelMayStandOn(const FVector& Normal)
{
	return static_cast<double>(Normal.Z) > 0.86;
}
