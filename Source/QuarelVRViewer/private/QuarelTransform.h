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
	// The live nodes, in binding order: valid as they are while
	// BindingGeneration and AQuarelTransformNode::TreeGeneration stand.
	using FNodeList = TArray<AQuarelTransformNode*, TInlineAllocator<2>>;
	FNodeList GetLiveNodes() const;
	// SetTransform for a caller that keeps what it needs of it: Decomposed is
	// NewMatrix as a transform and Live the list GetLiveNodes gave while the
	// bindings stood as they are now.
	void SetTransform(const FMatrix& NewMatrix, const FTransform& Decomposed, const FNodeList& Live, bool bMakeMovable);
	// Counts every node bound or let go by any shared transform (game thread only).
	static uint64 BindingGeneration();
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
	// The same for the nodes of a list GetLiveNodes gave.
	static void ResetMobility(const FNodeList& Live);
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
	static void MoveNode(AQuarelTransformNode& Node, const FTransform& Relative, bool bMakeMovable);

	// Destroyed nodes stay here and are skipped.
	TArray<TWeakObjectPtr<AQuarelTransformNode>> Nodes;
	FTransform Transform;
	FMatrix Matrix;
};
