#pragma once

// The actor of one scene node: hierarchy through its base component,
// attributes from the scene file, visibility that respects the ancestors, a
// highlight mode, mobility management, bounding boxes over the subtree, and
// one action per trigger channel with the propagation of interactions.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "QuarelInteractionTypes.h"
#include "QuarelViewerEnums.h"
#include "World/CollisionTypes.h"

#include <memory>

class FQuarelTransform;
class USceneComponent;
class UQuarelActionComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(VisibilityChangeDelegate, bool, val, AQuarelTransformNode*, sender);

// A part of a node that most nodes never use, made when first written (a
// pointer's worth of memory until then); a copy of the node copies it.
template <typename T>
class TLazyPart
{
public:
	TLazyPart() = default;
	TLazyPart(const TLazyPart& Other) : Part(Other.Part ? new T(*Other.Part) : nullptr) {}
	TLazyPart& operator=(const TLazyPart& Other)
	{
		if (this != &Other) Part.reset(Other.Part ? new T(*Other.Part) : nullptr);
		return *this;
	}
	// Null until first written.
	T* Get() const { return Part.get(); }
	// The part, or an empty one.
	const T& Read() const
	{
		static const T Empty;
		return Part ? *Part : Empty;
	}
	T& GetOrMake()
	{
		if (!Part) Part.reset(new T());
		return *Part;
	}

private:
	std::unique_ptr<T> Part;
};

UCLASS()
class AQuarelTransformNode : public AActor
{
	GENERATED_BODY(AQuarelTransformNode, AActor)

public:
	AQuarelTransformNode();
	virtual ~AQuarelTransformNode();

	// AActor
	virtual void BeginPlay() override;
	virtual void PostActorCreated() override;
	// A node gone from the tree changes what a walk over the nodes finds.
	virtual void Destroyed() override;

	// The union of the boxes of the attached children (and, in subclasses,
	// of the node's own geometry); the invalid zero box without any.
	virtual FBox GetOverallBoundingBox();
	// Stores the mode; with bRecursive also on every attached child.
	virtual void SetNodeHighlight(ENodeHighlight::Type Mode, bool bRecursive);
	// A plain node has no collision of its own: passes it to the children.
	virtual void SetCollisionResponse(ECollisionChannel Channel, ECollisionResponse Response);
	// Creates the base scene component and makes it the root. Runs when the
	// actor is created.
	virtual void SetupBaseComponent();

	USceneComponent* GetBaseComponent() const { return BaseComponent; }

	// Hierarchy. Re-parenting onto the node itself, or an attachment the
	// engine refuses, returns false.
	bool SetParent(AQuarelTransformNode* NewParent, FAttachmentTransformRules Rules);
	bool ChangeParentNode(AQuarelTransformNode* NewParent, FAttachmentTransformRules Rules);
	bool RemoveChild(AQuarelTransformNode* Child);
	AQuarelTransformNode* GetParent() const;
	int32 GetNumOfChildren() const { return Children.Read().Num(); }
	// The child at that position of the children in the order they were
	// added; null outside 0 .. GetNumOfChildren() - 1 or when it is gone.
	AQuarelTransformNode* GetChildAt(int32 Index) const;
	// Visit(child) for each child in that order, skipping those gone: one
	// pass, where GetChildAt walks the children up to its position.
	template <typename Visitor>
	void ForEachChild(Visitor&& Visit) const
	{
		for (const TWeakObjectPtr<AQuarelTransformNode>& Child : Children.Read())
		{
			if (AQuarelTransformNode* Node = Child.Get()) Visit(Node);
		}
	}
	void SetNodeName(const FString& Name) { NodeName = Name; }

	// Attributes: group and key are stored in lower case, the value as given.
	void SetValue(FString Value, FString Key, FString Group);
	// False, leaving OutValue as it was, when the group lacks the key.
	bool GetValue(FString& OutValue, FString Key, FString Group) const;
	// Whether any attribute is set (most nodes have none).
	bool HasAnyValues() const { return Attributes.Get() != nullptr; }

	// Binds the node to a shared transform (empty: identity, unbound).
	// bPlacedNext: the caller sets the node's whole world transform right
	// after, so a movable node is not moved to the shared one first (it would
	// end in the same place).
	void SetQuarelTransform(TSharedPtr<FQuarelTransform> Transform, bool bPlacedNext = false);
	TSharedPtr<FQuarelTransform> GetQuarelTransform() const { return QuarelTransform; }
	// Grows with every change of any node's parent, children, transform
	// binding, highlight or actions: what was found walking the nodes holds
	// while it stands.
	static uint64 TreeGeneration();
	// Returns the node and its subtree to static mobility after the load,
	// unless an action or a movable parent needs them movable.
	void ResetMobility();

	// True when this node and every ancestor are visible.
	bool IsVisible() const;
	void SetVisible(bool bNewVisible);
	// The same when the caller knows whether every ancestor is visible (the
	// scene reader does, node by node), without a walk up the parents.
	void SetVisibleBelow(bool bNewVisible, bool bAncestorsVisible);
	ENodeHighlight::Type GetNodeHighlight() const { return NodeHighlight; }

	// Actions: at most one per channel. Setting one replaces and destroys the
	// previous action on that channel; null only removes it.
	void SetInteractionComponent(UQuarelActionComponent* Component, TriggerChannel Channel);
	UQuarelActionComponent* GetInteractionComponent(TriggerChannel Channel) const;

	// A visible node answers with its own action for the channel or, without
	// one, hands the call to its parent; a hidden node ends the search with
	// the empty answer.
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	FInteractionPropagationResponse PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	FInteractionPropagationResponse PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	// Overlaps reach every action of the node, whatever its channel; the
	// first action's answer is kept.
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params);
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params);
	// The action a channel operation started here would reach, without calling it.
	UQuarelActionComponent* GetPossibleResponder(TriggerChannel Channel) const;

	// World boxes of the 3D objects of the subtree, for collision tests
	// between parts.
	TArray<FBox> GetSubTreeBoundingBoxes();
	// True when a box of one group intersects (or touches) a box of the other.
	static bool CheckBBoxGroupOverlap(TArray<FBox> GroupA, TArray<FBox> GroupB);

protected:
	UPROPERTY(Instanced)
	USceneComponent* BaseComponent = nullptr;

	// The action per channel. Actions are engine components that can be
	// destroyed behind the node's back, so the node only refers to them weakly.
	UPROPERTY(EditAnywhere, Instanced)
	TLazyPart<TMap<TriggerChannel, TWeakObjectPtr<UQuarelActionComponent>>> InteractionComponentsMap;

private:
	using FChannelOperation = FInteractionPropagationResponse (UQuarelActionComponent::*)(FInteractionPropagationParamaters, TriggerChannel);
	using FOverlapOperation = FInteractionPropagationResponse (UQuarelActionComponent::*)(FInteractionPropagationParamaters);
	FInteractionPropagationResponse PropagateOnChannel(
		const FInteractionPropagationParamaters& Params, TriggerChannel Channel, FChannelOperation Operation);
	FInteractionPropagationResponse PropagateToAllActions(const FInteractionPropagationParamaters& Params, FOverlapOperation Operation);
	// The actions that still exist, in the order they were set.
	TArray<UQuarelActionComponent*> GetLiveActions() const;
	// True when Node hangs somewhere below this node (through the parent links).
	bool IsAncestorOf(const AQuarelTransformNode* Node) const;
	void GivePhysicsBoxesToSubtree();

	// Every action in the map, in the order it was set.
	TLazyPart<TArray<TWeakObjectPtr<UQuarelActionComponent>>> ActionList;
	ENodeHighlight::Type NodeHighlight = ENodeHighlight::None;
	bool bVisible = true;
	TWeakObjectPtr<AQuarelTransformNode> Parent;
	// How often the node became another node's parent; while 0 it has no
	// subtree, so re-parenting it cannot close a loop.
	int32 NumTimesParent = 0;

	// When the last full pass of SetNodeHighlight (with the mode it set) and
	// of ResetMobility over the subtree ended; a pass started again with
	// nothing changed since would change nothing.
	struct FSubtreeStamp
	{
		uint64 Nodes = ~uint64(0);
		uint64 Hierarchy = ~uint64(0);
		bool operator==(const FSubtreeStamp& Other) const { return Nodes == Other.Nodes && Hierarchy == Other.Hierarchy; }
	};
	static FSubtreeStamp CurrentStamp();
	FSubtreeStamp HighlightStamp;
	ENodeHighlight::Type HighlightMode = ENodeHighlight::None;
	FSubtreeStamp MobilityStamp;
	TLazyPart<TSet<TWeakObjectPtr<AQuarelTransformNode>>> Children;
	// Group to key to value; keys compare without regard to letter case.
	TLazyPart<TMap<FString, TMap<FString, FString>>> Attributes;
	TSharedPtr<FQuarelTransform> QuarelTransform;
	FString NodeName;
	// Binding a shared transform before play made the root movable.
	bool bMadeMovable = false;
};
