#pragma once

// FKAggregateGeom: the simple collision shapes of a body: boxes and convex hulls.

#include "CoreMinimal.h"

// A box of full size X by Y by Z, centred at Center and turned by Rotation.
struct FKBoxElem
{
	FVector Center = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	float X = 1.0f;
	float Y = 1.0f;
	float Z = 1.0f;

	FKBoxElem() = default;
	explicit FKBoxElem(float Size) : X(Size), Y(Size), Z(Size) {}
	FKBoxElem(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
};

// A convex hull given by its points.
struct FKConvexElem
{
	TArray<FVector> VertexData;
	FBox ElemBox;
	FTransform Transform;

	// Recomputes ElemBox from VertexData.
	void UpdateElemBox() { ElemBox = FBox(VertexData.GetData(), VertexData.Num()); }
};

struct FKAggregateGeom
{
	TArray<FKBoxElem> BoxElems;
	TArray<FKConvexElem> ConvexElems;

	int32 GetElementCount() const { return BoxElems.Num() + ConvexElems.Num(); }
};
