/*
 * Builds the nodes around one collision shape each, attached to the node's root so that it moves
 * with the node.
 */
#include "VRSceneNodes.h"

DEFINE_UCLASS(AVRBoxNode)
DEFINE_UCLASS(AVRBallNode)

AVRBoxNode::AVRBoxNode()
{
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	Box->SetupAttachment(GetRootComponent());
	Box->SetCollisionObjectType(ECC_WorldStatic);
	Box->SetCollisionResponseToAllChannels(ECR_Block);
}

// Moves the box in world space and leaves the node's root where it is.
void AVRBoxNode::Place(const FVector& Centre, const FVector& Extent, const FRotator& Rotation)
{
	Box->SetBoxExtent(Extent);
	Box->SetWorldLocationAndRotation(Centre, Rotation);
}

AVRBallNode::AVRBallNode()
{
	Ball = CreateDefaultSubobject<USphereComponent>(TEXT("Ball"));
	Ball->SetupAttachment(GetRootComponent());
	Ball->SetCollisionObjectType(ECC_WorldStatic);
	Ball->SetCollisionResponseToAllChannels(ECR_Block);
}
