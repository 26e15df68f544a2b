#pragma once

// The views a frame is drawn for and the scene their primitives belong to.

#include "Rendering/RHI.h"

class FSceneView;

class FSceneInterface
{
public:
	explicit FSceneInterface(ERHIFeatureLevel::Type InFeatureLevel = ERHIFeatureLevel::SM5) : FeatureLevel(InFeatureLevel) {}
	ERHIFeatureLevel::Type GetFeatureLevel() const { return FeatureLevel; }

	// The scene primitives belong to here: one for the process.
	static FSceneInterface& GetDefault();

	// Something the kept draws of proxies read changed (a state all of them
	// draw in): they are made again before the next frame is drawn.
	void MarkKeptDrawsStale() { ++KeptDrawsEpoch; }
	uint32 GetKeptDrawsEpoch() const { return KeptDrawsEpoch; }

private:
	ERHIFeatureLevel::Type FeatureLevel;
	uint32 KeptDrawsEpoch = 0;
};

class FSceneViewFamily
{
public:
	TArray<const FSceneView*> Views;
	const FSceneInterface* Scene = &FSceneInterface::GetDefault();

	ERHIFeatureLevel::Type GetFeatureLevel() const { return Scene ? Scene->GetFeatureLevel() : ERHIFeatureLevel::SM5; }
};

class FSceneView
{
public:
	const FSceneViewFamily* Family = nullptr;
	FVector ViewLocation = FVector::ZeroVector;
	FRotator ViewRotation = FRotator::ZeroRotator;
};
