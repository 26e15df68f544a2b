#include "Kismet/KismetMathLibrary.h"

DEFINE_UCLASS(UKismetMathLibrary)

bool UKismetMathLibrary::LinePlaneIntersection(const FVector& LineStart, const FVector& LineEnd, const FPlane& APlane, float& T,
	FVector& Intersection)
{
	const FVector Segment = LineEnd - LineStart;
	const FVector Normal(APlane.X, APlane.Y, APlane.Z);
	const float Along = Segment | Normal;
	if (Along == 0.0f) return false;
	T = (APlane.W - (LineStart | Normal)) / Along;
	if (T < 0.0f || T > 1.0f) return false;
	Intersection = LineStart + Segment * T;
	return true;
}
