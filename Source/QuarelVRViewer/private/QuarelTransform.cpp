#include "QuarelTransform.h"

#include "Components/SceneComponent.h"
#include "QuarelTransformNode.h"

namespace
{
// Game thread only.
uint64 Bindings = 0;
}

uint64 FQuarelTransform::BindingGeneration()
{
	return Bindings;
}

void FQuarelTransform::MoveNode(AQuarelTransformNode& Node, const FTransform& Relative, bool bMakeMovable)
{
	if (bMakeMovable)
	{
		if (USceneComponent* Base = Node.GetBaseComponent()) Base->SetMobility(EComponentMobility::Movable);
	}
	Node.SetActorRelativeTransform(Relative);
}

void FQuarelTransform::SetTransform(const FMatrix& NewMatrix, bool bMakeMovable)
{
	Transform.SetFromMatrix(NewMatrix);
	Matrix = NewMatrix;
	ForEachNode([&](AQuarelTransformNode* Node) { MoveNode(*Node, Transform, bMakeMovable); });
}

FQuarelTransform::FNodeList FQuarelTransform::GetLiveNodes() const
{
	FNodeList Live;
	ForEachNode([&Live](AQuarelTransformNode* Node) { Live.Add(Node); });
	return Live;
}

void FQuarelTransform::SetTransform(const FMatrix& NewMatrix, const FTransform& Decomposed, const FNodeList& Live, bool bMakeMovable)
{
	Transform = Decomposed;
	Matrix = NewMatrix;
	// The list stands for the weak references: no node of it has gone since
	// (a node going counts in the tree generation), only some may be going.
	for (AQuarelTransformNode* Node : Live)
	{
		if (IsValid(Node)) MoveNode(*Node, Transform, bMakeMovable);
	}
}

void FQuarelTransform::AddTransformNode(AQuarelTransformNode* Node)
{
	if (!Node) return;
	const TWeakObjectPtr<AQuarelTransformNode> Ref(Node);
	if (Nodes.Contains(Ref)) return;
	Nodes.Add(Ref);
	++Bindings;
}

bool FQuarelTransform::RemoveTransformNode(AQuarelTransformNode* Node)
{
	if (Nodes.RemoveSingle(TWeakObjectPtr<AQuarelTransformNode>(Node)) == 0) return false;
	++Bindings;
	return true;
}

FMatrix FQuarelTransform::ComputeLocalToWorld(AQuarelTransformNode* Node)
{
	const USceneComponent* Root = Node ? Node->GetRootComponent() : nullptr;
	// The matrix itself: a node below an unevenly scaled parent may be sheared.
	return Root ? Root->GetComponentToWorldMatrix() : FMatrix::Identity;
}

void FQuarelTransform::ResetMobility()
{
	ForEachNode([](AQuarelTransformNode* Node) { Node->ResetMobility(); });
}

void FQuarelTransform::ResetMobility(const FNodeList& Live)
{
	for (AQuarelTransformNode* Node : Live)
	{
		if (IsValid(Node)) Node->ResetMobility();
	}
}
