#pragma once

// USphereComponent: a sphere of SphereRadius (times the smallest axis of the component's scale).

#include "Components/ShapeComponent.h"

UCLASS()
class USphereComponent : public UShapeComponent
{
	GENERATED_BODY(USphereComponent, UShapeComponent)

public:
	USphereComponent() = default;
	explicit USphereComponent(const FObjectInitializer& ObjectInitializer) : UShapeComponent(ObjectInitializer) {}
	USphereComponent(const USphereComponent& Other) = default;

	float SphereRadius = 32.0f;

	void SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps = true);
	void InitSphereRadius(float InSphereRadius)
	{
		SphereRadius = InSphereRadius;
		UpdateBounds();
	}
	float GetScaledSphereRadius() const;

	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;
};

// A sphere drawn as a wire frame in the editor; here a plain sphere.
UCLASS()
class UDrawSphereComponent : public USphereComponent
{
	GENERATED_BODY(UDrawSphereComponent, USphereComponent)

public:
	UDrawSphereComponent() = default;
	explicit UDrawSphereComponent(const FObjectInitializer& ObjectInitializer) : USphereComponent(ObjectInitializer) {}
	UDrawSphereComponent(const UDrawSphereComponent& Other) = default;
};
