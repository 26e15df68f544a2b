#pragma once

// Which docks can take which nodes, for the whole process: docks register
// their dockable nodes as play begins and drop them as play ends, and a
// grab of a node tells its docks.

#include "CoreMinimal.h"
#include "Containers/MultiMap.h"

class AQuarelTransformNode;
class UQuarelActionDockComponent;

class QuarelDockingManager
{
public:
	// Created empty on first use, never destroyed.
	static QuarelDockingManager& GetInstance();

	void RegisterNodeWithDock(UQuarelActionDockComponent* Dock, AQuarelTransformNode* Node);
	// Drops every pair of the dock (it ends play with its level, and the
	// manager outlives levels).
	void UnregisterDock(UQuarelActionDockComponent* Dock);
	// Every dock that can take the node prepares for it, in registration order.
	void NotifyGrab(AQuarelTransformNode* Node);

	// Repeated pairs are kept; both hold objects of the current level.
	TMultiMap<UQuarelActionDockComponent*, AQuarelTransformNode*> DockToNodes;
	TMultiMap<AQuarelTransformNode*, UQuarelActionDockComponent*> NodeToDocks;

private:
	QuarelDockingManager() = default;
};
