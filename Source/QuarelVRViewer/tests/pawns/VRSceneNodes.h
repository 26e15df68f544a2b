#pragma once

// Scene nodes the VR tests point and teleport at: a box node and a ball
// node, both blocking every channel.

#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "QuarelTransformNode.h"

UCLASS()
class AVRBoxNode : public AQuarelTransformNode
{
	GENERATED_BODY(AVRBoxNode, AQuarelTransformNode)

public:
	AVRBoxNode();
	// Places the box: centre, half size and turn.
	void Place(const FVector& Centre, const FVector& Extent, const FRotator& Rotation = FRotator::ZeroRotator);

	UPROPERTY()
	UBoxComponent* Box = nullptr;
};

UCLASS()
class AVRBallNode : public AQuarelTransformNode
{
	GENERATED_BODY(AVRBallNode, AQuarelTransformNode)

public:
	AVRBallNode();

	UPROPERTY()
	USphereComponent* Ball = nullptr;
};
