#pragma once

// The clipping nodes' planes as the parameter collection "GeneralMatParams"
// holds them: for each slot N (0 to 7) whose "EnableClipPlane"N is 0, the
// plane through "PlanePosition"N facing "PlaneDirection"N. What lies behind
// it (where dot(p - position, direction) < 0) is cut from the clipping
// variants of the materials. Planes in the drawer's form: X, Y, Z the
// normal of the side cut, W its distance (cut where dot(normal, p) > W).

#include "CoreMinimal.h"

class UWorld;

namespace GLClipPlanes
{
constexpr int32 NumSlots = 8;
TArray<FVector4> FromCollection(const UWorld& World);
}
