#pragma once

// Pointer navigation shared by the orbiting and the look-around pawns:
// drags and pinches read from the input handler's two records, smoothed
// steps and the turn of a camera about the world up and its own right axis.

#include "CoreMinimal.h"
#include "QuarelInputHandler.h"

class USceneComponent;

namespace QuarelPointerNavigation
{
// Fraction of what is pending applied this frame (exponential smoothing).
inline float SmoothingStep(float DeltaSeconds)
{
	return FMath::Clamp(DeltaSeconds * 15.0f, 0.0f, 1.0f);
}

// Reads the records: a one-pointer drag adds its movement, in degrees
// times DragScale (as radians), to PendingRotation; a two-pointer drag adds
// the change of finger distance times PinchScale to PendingZoom from its
// second frame on. LastPinchDistance is 0 outside a pinch.
void ReadPointers(const TArray<FQuarelInputData>& Records, float DragScale, float PinchScale, FRotator& PendingRotation, float& PendingZoom,
	float& LastPinchDistance);

// The turn by Step's yaw (radians) about the world up axis after its pitch
// about the camera's world right axis; roll is ignored.
FQuat MakeTurn(const USceneComponent* Camera, const FRotator& Step);

// The part of Pending taken by a step of fraction T.
inline FRotator ScaledRotation(const FRotator& Pending, float T)
{
	return FRotator(Pending.Pitch * T, Pending.Yaw * T, Pending.Roll * T);
}
}
