#pragma once

// The simple shape of a primitive component in world space, as traces and
// overlap tests see it.

#include "CoreMinimal.h"

namespace ECollisionShape
{
enum Type
{
	Line,
	Box,
	Sphere,
	Capsule
};
}

struct FCollisionShape
{
	ECollisionShape::Type ShapeType = ECollisionShape::Line;
	// Box: half extent. Sphere: X is the radius. Capsule: X radius, Z half height (spheres included).
	FVector Extent = FVector::ZeroVector;

	static FCollisionShape MakeBox(const FVector& HalfExtent) { return {ECollisionShape::Box, HalfExtent}; }
	static FCollisionShape MakeSphere(float Radius) { return {ECollisionShape::Sphere, FVector(Radius, 0.0f, 0.0f)}; }
	static FCollisionShape MakeCapsule(float Radius, float HalfHeight) { return {ECollisionShape::Capsule, FVector(Radius, 0.0f, HalfHeight)}; }

	bool IsLine() const { return ShapeType == ECollisionShape::Line; }
	bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
	float GetSphereRadius() const { return Extent.X; }
	float GetCapsuleRadius() const { return Extent.X; }
	float GetCapsuleHalfHeight() const { return Extent.Z; }
};

// A shape placed in the world: centred at Center, turned by Rotation.
struct FWorldCollisionShape
{
	FCollisionShape Shape;
	FVector Center = FVector::ZeroVector;
	FQuat Rotation = FQuat::Identity;
};
