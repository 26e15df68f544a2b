#pragma once

// USkeletalMeshComponent: a skeletal mesh with single-node animation
// playback: one animation asset, a position in seconds advanced by the play
// rate every tick, looping or stopping at either end. Without a physics
// asset it has no collision.

#include "Components/MeshComponent.h"

class UAnimationAsset;
class USkeletalMesh;

namespace EAnimationMode
{
enum Type : uint8
{
	AnimationBlueprint = 0,
	AnimationSingleNode = 1,
	AnimationCustomMode = 2
};
}

UCLASS()
class USkeletalMeshComponent : public UMeshComponent
{
	GENERATED_BODY(USkeletalMeshComponent, UMeshComponent)

public:
	USkeletalMeshComponent();
	explicit USkeletalMeshComponent(const FObjectInitializer& ObjectInitializer) : USkeletalMeshComponent() { (void)ObjectInitializer; }
	USkeletalMeshComponent(const USkeletalMeshComponent& Other) = default;

	USkeletalMesh* SkeletalMesh = nullptr;

	void SetSkeletalMesh(USkeletalMesh* NewMesh) { SkeletalMesh = NewMesh; }
	void SetAnimationMode(EAnimationMode::Type Mode) { AnimationMode = Mode; }
	// Single-node mode: the asset to play, from position 0, stopped.
	void SetAnimation(UAnimationAsset* NewAnimation);
	void Play(bool bLooping);
	void Stop() { bPlaying = false; }
	bool IsPlaying() const { return bPlaying; }
	// Notifies are not modelled; the flag is accepted for the engine's signature.
	void SetPosition(float InPosition, bool bFireNotifies = true);
	float GetPosition() const { return Position; }
	void SetPlayRate(float Rate) { PlayRate = Rate; }

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
	EAnimationMode::Type AnimationMode = EAnimationMode::AnimationBlueprint;
	UAnimationAsset* Animation = nullptr;
	float Position = 0.0f;
	float PlayRate = 1.0f;
	bool bPlaying = false;
	bool bLooping = false;
};
