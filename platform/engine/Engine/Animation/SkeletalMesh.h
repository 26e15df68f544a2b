#pragma once

// Skeletal assets as far as a headless run needs them: a skeletal mesh is
// its bounds; an animation sequence is its length in seconds and the mesh
// it was made for. Both come from the content manifest ("SkeletalMesh",
// "AnimSequence").

#include "CoreUObject.h"

UCLASS()
class USkeletalMesh : public UObject
{
	GENERATED_BODY(USkeletalMesh, UObject)

public:
	FBox LocalBounds = FBox(ForceInit);
};

UCLASS(abstract)
class UAnimationAsset : public UObject
{
	GENERATED_BODY(UAnimationAsset, UObject)

public:
	virtual float GetPlayLength() const { return 0.0f; }
};

UCLASS()
class UAnimSequence : public UAnimationAsset
{
	GENERATED_BODY(UAnimSequence, UAnimationAsset)

public:
	float SequenceLength = 0.0f;
	USkeletalMesh* SkeletalMesh = nullptr;

	float GetPlayLength() const override { return SequenceLength; }
};
