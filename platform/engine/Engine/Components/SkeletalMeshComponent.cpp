/*
 * Plays one animation asset on a clock in seconds. SetAnimation rewinds and stops, Play starts if
 * an asset is set, and TickComponent then moves the position while the mode is
 * AnimationSingleNode.
 */
#include "Components/SkeletalMeshComponent.h"

#include "Animation/SkeletalMesh.h"

DEFINE_UCLASS(USkeletalMeshComponent)

USkeletalMeshComponent::USkeletalMeshComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

void USkeletalMeshComponent::SetAnimation(UAnimationAsset* NewAnimation)
{
	Animation = NewAnimation;
	Position = 0.0f;
	bPlaying = false;
}

void USkeletalMeshComponent::Play(bool bInLooping)
{
	bLooping = bInLooping;
	bPlaying = Animation != nullptr;
}

void USkeletalMeshComponent::SetPosition(float InPosition, bool /*bFireNotifies*/)
{
	// Without an asset the length is 0, so the position becomes 0.
	const float Length = Animation ? Animation->GetPlayLength() : 0.0f;
	Position = FMath::Clamp(InPosition, 0.0f, Length);
}

void USkeletalMeshComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (!bPlaying || !Animation || AnimationMode != EAnimationMode::AnimationSingleNode) return;
	const float Length = Animation->GetPlayLength();
	// Returning here also keeps a zero length out of Fmod below.
	if (Length <= 0.0f)
	{
		bPlaying = false;
		return;
	}
	Position += DeltaTime * PlayRate;
	if (bLooping)
	{
		Position = FMath::Fmod(Position, Length);
		// Fmod keeps the sign, so reverse play needs this: with length 2, 0.1 - 0.3 gives -0.2,
		// which wraps to 1.8.
		if (Position < 0.0f) Position += Length;
	}
	else if (Position >= Length || Position <= 0.0f)
	{
		Position = FMath::Clamp(Position, 0.0f, Length);
		bPlaying = false;
	}
}

FBoxSphereBounds USkeletalMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	if (!SkeletalMesh || !SkeletalMesh->LocalBounds.IsValid) return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0f);
	return FBoxSphereBounds(SkeletalMesh->LocalBounds.TransformBy(LocalToWorld));
}
