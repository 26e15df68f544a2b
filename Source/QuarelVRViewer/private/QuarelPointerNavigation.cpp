/*
 * Turns the two pointer records into pending rotation or pending zoom, both kept by the caller
 * between calls, and builds a camera turn from a step in radians.
 */
#include "QuarelPointerNavigation.h"

#include "Components/SceneComponent.h"

namespace QuarelPointerNavigation
{
void ReadPointers(const TArray<FQuarelInputData>& Records, float DragScale, float PinchScale, FRotator& PendingRotation, float& PendingZoom,
	float& LastPinchDistance)
{
	const bool bPrimaryDrags = Records.Num() > 0 && Records[0].State == FQuarelInputData::Dragging;
	if (!bPrimaryDrags)
	{
		LastPinchDistance = 0.0f;
		return;
	}
	const int32 Second = Records.Num() > 1 ? Records[1].State : FQuarelInputData::Idle;
	if (Second == FQuarelInputData::Idle)
	{
		// With DragScale 1, a movement of 90 adds about 1.57: these FRotators hold radians, not
		// the usual degrees.
		const float Radians = PI / 180.0f * DragScale;
		PendingRotation.Pitch += Records[0].Delta.Y * Radians;
		PendingRotation.Yaw += Records[0].Delta.X * Radians;
	}
	else if (Second == FQuarelInputData::Dragging)
	{
		const float Distance = FVector2D::Distance(Records[0].Position, Records[1].Position);
		// A pinch's first frame finds 0 here and only stores its distance, so the zoom does not
		// jump by the whole finger spacing; going from 100 to 110 then adds 10 * PinchScale.
		if (LastPinchDistance > 1e-8f) PendingZoom += (Distance - LastPinchDistance) * PinchScale;
		LastPinchDistance = Distance;
	}
	else
	{
		LastPinchDistance = 0.0f;
	}
}

FQuat MakeTurn(const USceneComponent* Camera, const FRotator& Step)
{
	const FQuat Yaw(FVector::UpVector, Step.Yaw);
	const FQuat Pitch(Camera->GetRightVector(), Step.Pitch);
	return Yaw * Pitch;
}
}
