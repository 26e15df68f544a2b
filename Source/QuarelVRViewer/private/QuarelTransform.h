#pragma once

// A transform that several scene nodes name by GUID: setting it once moves
// every node that follows it (relative to each node's own parent).

#include "CoreMinimal.h"
#include "QuarelEntity.h"
#include "UObject/WeakObjectPtr.h"

class AQuarelTransformNode;

class FQuarelTransform : public IQuarelObject
{
public:
	FQuarelTransform() = default;
	virtual ~FQuarelTransform() = default;

	// Stores the matrix (engine row-vector form, viewer frame) and its
	// decomposition and moves every live node to it; bMakeMovable first makes
	// each node's base component movable (run-time changes; the load passes false).
	void SetTransform(const FMatrix& NewMatrix, bool bMakeMovable);
	// Nodes are held once each, in binding order.
	void AddTransformNode(AQuarelTransformNode* Node);
	bool RemoveTransformNode(AQuarelTransformNode* Node);
	const FTransform& GetTransform() const { return Transform; }
	FMatrix ToMatrix() const { return Matrix; }
	// The world transform of the node's root component with its scale; the
	// identity without one.
	static FMatrix ComputeLocalToWorld(AQuarelTransformNode* Node);
	// Returns every live node to static mobility (see AQuarelTransformNode).
	void ResetMobility();
	// Visit(node) for every live node, in binding order.
	template <typename Visitor>
	void ForEachNode(Visitor&& Visit) const
	{
		for (const TWeakObjectPtr<AQuarelTransformNode>& NodeRef : Nodes)
		{
			if (AQuarelTransformNode* Node = NodeRef.Get()) Visit(Node);
		}
	}

private:
	// Destroyed nodes stay here and are skipped.
	TArray<TWeakObjectPtr<AQuarelTransformNode>> Nodes;
	FTransform Transform;
	FMatrix Matrix;
};
