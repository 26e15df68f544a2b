/*
 * A capsule shape whose size is stored unscaled, with getters that apply the component's scale.
 * The setters keep the half height from falling below the radius; direct writes to the fields skip
 * that check.
 */
#pragma once

// UCapsuleComponent: a capsule along the local Z axis; CapsuleHalfHeight
// includes the end caps (at least the radius).

#include "Components/ShapeComponent.h"

UCLASS()
class UCapsuleComponent : public UShapeComponent
{
	GENERATED_BODY(UCapsuleComponent, UShapeComponent)

public:
	UCapsuleComponent() = default;
	explicit UCapsuleComponent(const FObjectInitializer& ObjectInitializer) : UShapeComponent(ObjectInitializer) {}
	UCapsuleComponent(const UCapsuleComponent& Other) = default;

	// With the default radius of 22, the straight middle part is 44 long and the whole capsule 88.
	float CapsuleHalfHeight = 44.0f;
	float CapsuleRadius = 22.0f;

	void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true);
	// Updates the bounds but does not call ShapeChanged, unlike SetCapsuleSize.
	void InitCapsuleSize(float InRadius, float InHalfHeight);
	float GetScaledCapsuleRadius() const;
	float GetScaledCapsuleHalfHeight() const;
	float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
	float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }

	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;
};
