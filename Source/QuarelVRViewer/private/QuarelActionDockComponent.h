#pragma once

// A dock on a scene node: the nodes that can be put onto it, each with its
// pose relative to the dock node. Not a node action: it has no channel and
// answers no propagation.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"

class AQuarelTransformNode;

UCLASS()
class UQuarelActionDockComponent : public UActorComponent
{
	GENERATED_BODY(UQuarelActionDockComponent, UActorComponent)

public:
	UQuarelActionDockComponent();

	bool bIsAttaching = false;
	// Dockable node GUID (any letter case) to its pose relative to the dock
	// node, in the viewer's row-vector frame; filled by the scene reader.
	TMap<FString, FMatrix> DockingTargets;
	// The targets resolved to node actors when play begins.
	TMap<AQuarelTransformNode*, FMatrix> DockableNodes;
	bool bIsArmed = false;
};
