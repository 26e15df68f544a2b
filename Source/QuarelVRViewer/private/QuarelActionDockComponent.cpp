/*
 * Turns its owning node into a dock that pulls a held node into a stored pose when it is released
 * there. Start of play resolves the target ids to nodes, registers them with the docking manager
 * and listens to the collision boxes of the dock's subtree. The dock shows mode 5 while a dockable
 * node is held, 55 while it is armed by an overlap, and 0 after the release. Arming binds a second
 * release handler, which places and attaches the node. bIsArmed and bIsAttaching keep that handler
 * from being bound twice or during its own work.
 */
#include "QuarelActionDockComponent.h"

#include "Components/BoxComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Quarel3DObjectNode.h"
#include "QuarelActionComponent.h"
#include "QuarelCharacterInterface.h"
#include "QuarelData.h"
#include "QuarelDockingManager.h"
#include "QuarelEntity.h"
#include "QuarelTransform.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelActionDockComponent)
DEFINE_UFUNCTION(UQuarelActionDockComponent, OnSubmeshStartOverlap)
DEFINE_UFUNCTION(UQuarelActionDockComponent, OnSubmeshEndOverlap)
DEFINE_UFUNCTION(UQuarelActionDockComponent, OnEndGrabWithoutAttachment)
DEFINE_UFUNCTION(UQuarelActionDockComponent, OnEndGrabWithAttachment)

namespace
{
constexpr int32 WaitingMode = 5;
constexpr int32 ArmedMode = 55;
// The channels whose held nodes can arm a dock.
constexpr TriggerChannel HoldingChannels[] = {
	TriggerChannel::Channel0, TriggerChannel::Channel1, TriggerChannel::Channel2, TriggerChannel::Channel3, TriggerChannel::Channel4};
}

UQuarelActionDockComponent::UQuarelActionDockComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

AQuarelTransformNode* UQuarelActionDockComponent::GetDockNode() const
{
	// Null when the owner is not a transform node; highlighting then does nothing and a release
	// places nothing.
	return Cast<AQuarelTransformNode>(GetOwner());
}

void UQuarelActionDockComponent::HighlightDock(int32 Mode) const
{
	if (AQuarelTransformNode* Dock = GetDockNode()) Dock->SetNodeHighlight(static_cast<ENodeHighlight::Type>(Mode), true);
}

void UQuarelActionDockComponent::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	AQuarelViewerGameState* State = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	UQuarelData* Data = State ? State->GetQuarelData() : nullptr;
	for (const auto& Target : DockingTargets)
	{
		FQuarelEntity* Entity = Data ? Data->GetQuarelEntity(Target.Key) : nullptr;
		AQuarelTransformNode* Node = Entity ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
		// A target id that resolves to no transform node is left out, so the map holds only usable
		// nodes and a release can look its pose up by pointer.
		if (!Node) continue;
		DockableNodes.Add(Node, Target.Value);
		QuarelDockingManager::GetInstance().RegisterNodeWithDock(this, Node);
	}
	const TArray<AQuarelTransformNode*> Subtree = UQuarelActionComponent::GetSubtreeBreadthFirst(GetDockNode());
	for (AQuarelTransformNode* Node : Subtree)
	{
		AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node);
		if (Object && !Object->boxComponent) Object->SetupBoxCollision();
	}
	for (AQuarelTransformNode* Node : Subtree)
	{
		AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node);
		if (!Object || !Object->boxComponent) continue;
		// Each box of the subtree reports on its own, so one held part that reaches three boxes
		// can raise three begin events. OnSubmeshStartOverlap has to cope with such repeats.
		Object->boxComponent->OnComponentBeginOverlap.AddDynamic(this, &UQuarelActionDockComponent::OnSubmeshStartOverlap);
		Object->boxComponent->OnComponentEndOverlap.AddDynamic(this, &UQuarelActionDockComponent::OnSubmeshEndOverlap);
	}
}

void UQuarelActionDockComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The manager is a singleton and does not end with this component, so the registrations made
	// at start of play have to be withdrawn here.
	QuarelDockingManager::GetInstance().UnregisterDock(this);
	DockableNodes.Empty();
	Super::EndPlay(EndPlayReason);
}

void UQuarelActionDockComponent::OnDockableNodeGrabStart(AQuarelTransformNode* Node)
{
	HighlightDock(WaitingMode);
	if (UQuarelActionComponent* Grab = Node ? Node->GetInteractionComponent(TriggerChannel::Channel0) : nullptr)
	{
		// Bound to the Channel0 action, the same one OnEndGrabWithoutAttachment unbinds from. That
		// pairing matters because the engine does not accept adding a binding that is already
		// present.
		Grab->EndActionDelegate.AddDynamic(this, &UQuarelActionDockComponent::OnEndGrabWithoutAttachment);
	}
}

UQuarelActionComponent* UQuarelActionDockComponent::GetHeldDockableAction(TriggerChannel Channel) const
{
	UWorld* World = GetWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	IQuarelCharacterInterface* Character = Player ? Cast<IQuarelCharacterInterface>(Player->GetPawn()) : nullptr;
	if (!Character) return nullptr;
	AQuarelTransformNode* const* Held = Character->GetGrabbed().Find(Channel);
	// Held nodes that are not targets of this dock count as nothing held, so they neither arm it
	// nor change its highlight.
	if (!Held || !*Held || !DockableNodes.Contains(*Held)) return nullptr;
	return (*Held)->GetInteractionComponent(Channel);
}

void UQuarelActionDockComponent::OnSubmeshStartOverlap(UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
	for (TriggerChannel Channel : HoldingChannels)
	{
		UQuarelActionComponent* Action = GetHeldDockableAction(Channel);
		if (!Action) continue;
		// Further boxes overlapped while the dock is armed only repeat the highlight; binding the
		// release handler again would be a duplicate.
		if (!bIsArmed)
		{
			bIsArmed = true;
			// Moving the node into place can itself raise overlaps. Binding during that move would
			// put the handler back before the broadcast in OnEndGrabWithAttachment, which would
			// then call it again.
			if (!bIsAttaching) Action->EndActionDelegate.AddDynamic(this, &UQuarelActionDockComponent::OnEndGrabWithAttachment);
		}
		HighlightDock(ArmedMode);
	}
}

void UQuarelActionDockComponent::OnSubmeshEndOverlap(UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32)
{
	bIsArmed = false;
	for (TriggerChannel Channel : HoldingChannels)
	{
		UQuarelActionComponent* Action = GetHeldDockableAction(Channel);
		if (!Action) continue;
		// Takes back the binding made when the dock was armed, so that a release away from the
		// dock no longer pulls the node in, and the highlight falls from 55 to 5.
		Action->EndActionDelegate.RemoveDynamic(this, &UQuarelActionDockComponent::OnEndGrabWithAttachment);
		HighlightDock(WaitingMode);
	}
}

void UQuarelActionDockComponent::OnEndGrabWithoutAttachment(UQuarelActionComponent* sender)
{
	HighlightDock(0);
	AQuarelTransformNode* Node = sender ? Cast<AQuarelTransformNode>(sender->GetOwner()) : nullptr;
	if (UQuarelActionComponent* Grab = Node ? Node->GetInteractionComponent(TriggerChannel::Channel0) : nullptr)
	{
		// The handler serves one grab; unbinding it lets the next OnDockableNodeGrabStart bind it
		// again.
		Grab->EndActionDelegate.RemoveDynamic(this, &UQuarelActionDockComponent::OnEndGrabWithoutAttachment);
	}
}

void UQuarelActionDockComponent::OnEndGrabWithAttachment(UQuarelActionComponent* sender)
{
	if (!sender) return;
	bIsAttaching = true;
	// Has to come before the broadcast below, which would otherwise call this function again
	// without end.
	sender->EndActionDelegate.RemoveDynamic(this, &UQuarelActionDockComponent::OnEndGrabWithAttachment);
	AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(sender->GetOwner());
	const FMatrix* Relative = Node ? DockableNodes.Find(Node) : nullptr;
	AQuarelTransformNode* Dock = GetDockNode();
	if (Relative && Dock)
	{
		// The stored matrix is the node's pose relative to the dock, applied before the dock's
		// world matrix. For an unrotated, unscaled dock at (100,0,50) and a stored offset of
		// (0,0,20), the node goes to (100,0,70).
		const FMatrix World = *Relative * FQuarelTransform::ComputeLocalToWorld(Dock);
		Node->SetActorTransform(FTransform(World), false, nullptr, ETeleportType::None);
		// Keeping the world transform preserves the pose just set, while from now on the node
		// follows the dock. If the pose or the dock was not found, the node stays where it was
		// released, and the clean-up below still runs.
		Node->AttachToComponent(Dock->GetRootComponent(),
			FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, true));
	}
	bIsArmed = false;
	// The other listeners of the release see the node docked.
	sender->EndActionDelegate.Broadcast(sender);
	// Written after the listeners have run, so the dock ends at mode 0 whatever they set on it.
	HighlightDock(0);
	bIsAttaching = false;
}
