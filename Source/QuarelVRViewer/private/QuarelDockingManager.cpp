#include "QuarelDockingManager.h"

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
