/*
 * Keeps dock and node pairs in two mirrored multimaps, so a dock is dropped by its own key and a
 * grabbed node finds its docks without a scan; each change has to reach both maps.
 */
#include "QuarelDockingManager.h"

#include "QuarelActionDockComponent.h"

QuarelDockingManager& QuarelDockingManager::GetInstance()
{
	static QuarelDockingManager* const Instance = new QuarelDockingManager();
	return *Instance;
}

void QuarelDockingManager::RegisterNodeWithDock(UQuarelActionDockComponent* Dock, AQuarelTransformNode* Node)
{
	DockToNodes.Add(Dock, Node);
	NodeToDocks.Add(Node, Dock);
}

void QuarelDockingManager::UnregisterDock(UQuarelActionDockComponent* Dock)
{
	TArray<AQuarelTransformNode*> Nodes;
	DockToNodes.MultiFind(Dock, Nodes);
	for (AQuarelTransformNode* Node : Nodes) NodeToDocks.Remove(Node, Dock);
	DockToNodes.Remove(Dock);
}

void QuarelDockingManager::NotifyGrab(AQuarelTransformNode* Node)
{
	TArray<UQuarelActionDockComponent*> Docks;
	// Copied out in registration order, so a dock that registers or unregisters during its call
	// does not disturb the loop.
	NodeToDocks.MultiFind(Node, Docks, true);
	for (UQuarelActionDockComponent* Dock : Docks) Dock->OnDockableNodeGrabStart(Node);
}
