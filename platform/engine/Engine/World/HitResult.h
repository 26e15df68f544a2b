#pragma once

// FHitResult: one hit of a trace (or the partner of an overlap).

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

struct FHitResult
{
	bool bBlockingHit = false;
	// The trace started inside the shape it hit.
	bool bStartPenetrating = false;
	// Triangle index of a hit on a triangle mesh; INDEX_NONE otherwise.
	int32 FaceIndex = INDEX_NONE;
	// Fraction of the way from TraceStart to TraceEnd (1 without a hit).
	float Time = 1.0f;
	float Distance = 0.0f;
	FVector Location = FVector::ZeroVector;
	FVector ImpactPoint = FVector::ZeroVector;
	// For line traces both normals are the surface normal at the hit.
	FVector Normal = FVector::ZeroVector;
	FVector ImpactNormal = FVector::ZeroVector;
	FVector TraceStart = FVector::ZeroVector;
	FVector TraceEnd = FVector::ZeroVector;
	float PenetrationDepth = 0.0f;
	int32 Item = INDEX_NONE;
	FName BoneName;
	FName MyBoneName;
	TWeakObjectPtr<AActor> Actor;
	TWeakObjectPtr<UPrimitiveComponent> Component;

	FHitResult() = default;
	explicit FHitResult(float InTime) : Time(InTime) {}
	explicit FHitResult(EForceInit) {}

	AActor* GetActor() const;
	UPrimitiveComponent* GetComponent() const;
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
};

// One overlap of a primitive component: the other component in OverlapInfo.
struct FOverlapInfo
{
	bool bFromSweep = false;
	FHitResult OverlapInfo;

	FOverlapInfo() = default;
	explicit FOverlapInfo(UPrimitiveComponent* InComponent, int32 InBodyIndex = INDEX_NONE);

	bool operator==(const FOverlapInfo& Other) const
	{
		return OverlapInfo.Component == Other.OverlapInfo.Component && OverlapInfo.Item == Other.OverlapInfo.Item;
	}
};
