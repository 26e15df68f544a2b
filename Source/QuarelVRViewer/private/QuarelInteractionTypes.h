#pragma once

// What scene nodes and their actions exchange when an interaction, hover or
// overlap travels up the node tree.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

class AActor;
class USceneComponent;
class AQuarelTransformNode;
class UQuarelActionComponent;

// The highlight mode in which a node is drawn; 0 is none. Which other
// values exist is the actions' business.
namespace ENodeHighlight
{
enum Type : int32
{
	None = 0
};
}

// The request of every propagation. Nodes pass it on as a copy and never
// read or change it.
USTRUCT()
struct FInteractionPropagationParamaters
{
	GENERATED_BODY()

	// The interacting pawn.
	AActor* Interactor = nullptr;
	// The pawn's grab sphere.
	USceneComponent* InteractorComponent = nullptr;
	// The overlapped node that started a grab.
	AQuarelTransformNode* Node = nullptr;
	TMap<FString, FVariant> Extras;
};

// The answer of every propagation. A default answer is the empty one: nobody
// responded.
USTRUCT()
struct FInteractionPropagationResponse
{
	GENERATED_BODY()

	bool bHandled = false;
	// The responding action holds the interaction until it ends.
	bool bHold = false;
	AActor* RespondingNode = nullptr;
	TMap<FString, FVariant> Extras;
	UQuarelActionComponent* RespondingAction = nullptr;
};
