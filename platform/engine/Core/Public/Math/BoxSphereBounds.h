#pragma once

// FBoxSphereBounds: a box (origin and half extent) and a sphere sharing one origin.

#include "Math/Box.h"

struct FBoxSphereBounds
{
	FVector Origin = FVector::ZeroVector;
	FVector BoxExtent = FVector::ZeroVector;
	float SphereRadius = 0.0f;

	FBoxSphereBounds() = default;
	explicit FBoxSphereBounds(EForceInit) {}
	FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, float InSphereRadius)
		: Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
	{
	}
	// Origin at the box centre, extent half its size, radius the length of the extent.
	explicit FBoxSphereBounds(const FBox& Box);

	FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
	FBoxSphereBounds TransformBy(const FMatrix& M) const;
	FBoxSphereBounds TransformBy(const FTransform& T) const;
	// TransformBy(T) taken apart, for bounds that often move without turning
	// or scaling: the bounds under T's rotation and scale, with the origin
	// not yet translated. Adding T's translation to that origin gives
	// TransformBy(T) to the bit.
	FBoxSphereBounds TurnBy(const FQuat& Rotation, const FVector& Scale3D) const;
	// Bounds around both.
	FBoxSphereBounds operator+(const FBoxSphereBounds& Other) const;
	bool operator==(const FBoxSphereBounds& Other) const
	{
		return Origin == Other.Origin && BoxExtent == Other.BoxExtent && SphereRadius == Other.SphereRadius;
	}
};
