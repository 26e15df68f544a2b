#include "QuarelTransform.h"

#include "Components/SceneComponent.h"
#include "QuarelTransformNode.h"

void FQuarelTransform::SetTransform(const FMatrix& NewMatrix, bool bMakeMovable)
{
	Transform.SetFromMatrix(NewMatrix);
	Matrix = NewMatrix;
	for (const TWeakObjectPtr<AQuarelTransformNode>& NodeRef : Nodes)
	{
		AQuarelTransformNode* Node = NodeRef.Get();
		if (!Node) continue;
		if (bMakeMovable)
		{
			if (USceneComponent* Base = Node->GetBaseComponent()) Base->SetMobility(EComponentMobility::Movable);
		}
		Node->SetActorRelativeTransform(Transform);
	}
}

void FQuarelTransform::AddTransformNode(AQuarelTransformNode* Node)
{
	if (!Node) return;
	const TWeakObjectPtr<AQuarelTransformNode> Ref(Node);
	if (!Nodes.Contains(Ref)) Nodes.Add(Ref);
}

bool FQuarelTransform::RemoveTransformNode(AQuarelTransformNode* Node)
{
	return Nodes.RemoveSingle(TWeakObjectPtr<AQuarelTransformNode>(Node)) > 0;
}

FMatrix FQuarelTransform::ComputeLocalToWorld(AQuarelTransformNode* Node)
{
	const USceneComponent* Root = Node ? Node->GetRootComponent() : nullptr;
	// The matrix itself: a node below an unevenly scaled parent may be sheared.
	return Root ? Root->GetComponentToWorldMatrix() : FMatrix::Identity;
}

void FQuarelTransform::ResetMobility()
{
	for (const TWeakObjectPtr<AQuarelTransformNode>& NodeRef : Nodes)
	{
		if (AQuarelTransformNode* Node = NodeRef.Get()) Node->ResetMobility();
	}
}
