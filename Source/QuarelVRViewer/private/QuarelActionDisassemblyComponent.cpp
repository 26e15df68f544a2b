/*
 * Runs a take-apart exercise by handing out and withdrawing grab actions, so that the grabs
 * present at a moment define which parts can be moved. Setup links the steps, resolves their nodes
 * and opens the steps without a predecessor. After that the grabs' start and end delegates drive
 * everything: a release is tested against the rest of the assembly, then the part snaps back,
 * comes off or goes back on. DettachStep and AttachStep then adjust the grabs of the neighbouring
 * steps. StepOfGrab leads from a sender to its step, and AttachParents keeps what each part is
 * tested against.
 */
#include "QuarelActionDisassemblyComponent.h"

#include "Components/SceneComponent.h"
#include "QuarelActionGrabComponent.h"
#include "QuarelData.h"
#include "QuarelEntity.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelActionDisassemblyComponent)
DEFINE_UFUNCTION(AQuarelActionDisassemblyComponent, OnDetachableStartGrab)
DEFINE_UFUNCTION(AQuarelActionDisassemblyComponent, OnDetachableEndGrab)
DEFINE_UFUNCTION(AQuarelActionDisassemblyComponent, OnAttachableStartGrab)
DEFINE_UFUNCTION(AQuarelActionDisassemblyComponent, OnAttachableEndGrab)

using FDisassemblyStep = AQuarelActionDisassemblyComponent::FDisassemblyStep;

AQuarelActionDisassemblyComponent::~AQuarelActionDisassemblyComponent()
{
	// Steps is the owning container. The maps and the links between steps hold the same pointers,
	// so deleting through this array alone frees each step once.
	for (FDisassemblyStep* Step : Steps) delete Step;
}

void AQuarelActionDisassemblyComponent::AddStep(FStepRepresentation Representation)
{
	FDisassemblyStep* Step = new FDisassemblyStep();
	// A repeated StepGuid replaces the map entry, so later lookups find the newer step, while both
	// steps stay in Steps and are both set up.
	StepsByGuid.Add(Representation.StepGuid, Step);
	StepRepresentations.Add(Step, Representation);
	Steps.Add(Step);
}

void AQuarelActionDisassemblyComponent::BeginPlay()
{
	Super::BeginPlay();
	// Steps have to be added before this point, since linking happens here. Running the setup
	// twice would enter each linked step a second time in its predecessor's FollowingSteps.
	SetupDisassembly();
}

AQuarelTransformNode* AQuarelActionDisassemblyComponent::FindAttachParent(AQuarelTransformNode* Node)
{
	// The walk starts at the parent itself and climbs past single-child ancestors, which contain
	// nothing but this part's branch. With a node under P (1 child), Q (1 child) and R (3
	// children) the result is R; a parent that already has 2 children is returned at once.
	AQuarelTransformNode* Ancestor = Node ? Node->GetParent() : nullptr;
	while (Ancestor && Ancestor->GetNumOfChildren() == 1) Ancestor = Ancestor->GetParent();
	return Ancestor;
}

void AQuarelActionDisassemblyComponent::SetupDisassembly()
{
	AQuarelViewerGameState* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	UQuarelData* Data = State ? State->GetQuarelData() : nullptr;
	for (FDisassemblyStep* Step : Steps)
	{
		const FStepRepresentation& Representation = StepRepresentations.FindChecked(Step);
		if (!Representation.PreviousStepGuid.IsEmpty())
		{
			// An unknown or self previous step leaves the step a first one.
			FDisassemblyStep* const* Previous = StepsByGuid.Find(Representation.PreviousStepGuid);
			if (Previous && *Previous != Step)
			{
				// StepsByGuid is complete by now, so a step may name a predecessor that was added
				// after it. If B and C both name A, A gets the followers B and C, and only A is
				// opened below.
				Step->PreviousStep = *Previous;
				(*Previous)->FollowingSteps.Add(Step);
			}
		}
		FQuarelEntity* Entity = Data ? Data->GetQuarelEntity(Representation.SceneNodeGuid) : nullptr;
		Step->Node = Entity ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
		// Worked out once at setup, before this actor hands out any grab, so the tests at release
		// keep using the ancestor found in the assembled hierarchy. The stored value can be null.
		if (Step->Node) AttachParents.Add(Step->Node, FindAttachParent(Step->Node));
	}
	for (FDisassemblyStep* Step : Steps)
	{
		// Steps that name each other in a ring all have a predecessor, so none of them is opened.
		if (Step->PreviousStep) continue;
		GiveGrab(Step, EGrabVariant::Detachable);
	}
}

void AQuarelActionDisassemblyComponent::SetGrabVariant(UQuarelActionGrabComponent* Grab, EGrabVariant Variant)
{
	// All four handlers are unbound first, so the same code serves a new grab with nothing bound
	// and a live grab that has the other pair. A leftover pair would make one release run both the
	// detach and the attach logic.
	Grab->StartActionDelegate.RemoveDynamic(this, &AQuarelActionDisassemblyComponent::OnDetachableStartGrab);
	Grab->EndActionDelegate.RemoveDynamic(this, &AQuarelActionDisassemblyComponent::OnDetachableEndGrab);
	Grab->StartActionDelegate.RemoveDynamic(this, &AQuarelActionDisassemblyComponent::OnAttachableStartGrab);
	Grab->EndActionDelegate.RemoveDynamic(this, &AQuarelActionDisassemblyComponent::OnAttachableEndGrab);
	if (Variant == EGrabVariant::Detachable)
	{
		Grab->StartActionDelegate.AddDynamic(this, &AQuarelActionDisassemblyComponent::OnDetachableStartGrab);
		Grab->EndActionDelegate.AddDynamic(this, &AQuarelActionDisassemblyComponent::OnDetachableEndGrab);
		Grab->SetActiveHighlightMode(static_cast<ENodeHighlight::Type>(53));
		Grab->SetPassiveHighlightMode(static_cast<ENodeHighlight::Type>(3));
		return;
	}
	Grab->StartActionDelegate.AddDynamic(this, &AQuarelActionDisassemblyComponent::OnAttachableStartGrab);
	Grab->EndActionDelegate.AddDynamic(this, &AQuarelActionDisassemblyComponent::OnAttachableEndGrab);
	Grab->SetActiveHighlightMode(static_cast<ENodeHighlight::Type>(52));
	Grab->SetPassiveHighlightMode(static_cast<ENodeHighlight::Type>(2));
}

void AQuarelActionDisassemblyComponent::GiveGrab(FDisassemblyStep* Step, EGrabVariant Variant, bool bHighlight)
{
	// A step without a node gets no grab.
	if (!Step->Node) return;
	// The node's previous grab (from us or the scene file) is destroyed by
	// the node; its entry goes with it.
	if (auto* Previous = Cast<UQuarelActionGrabComponent>(Step->Node->GetInteractionComponent(TriggerChannel::Channel0)))
	{
		StepOfGrab.Remove(Previous);
	}
	UQuarelActionGrabComponent* Grab = NewObject<UQuarelActionGrabComponent>(Step->Node);
	Grab->bReturnsToAssembly = false;
	StepOfGrab.Add(Grab, Step);
	Step->Node->SetInteractionComponent(Grab, TriggerChannel::Channel0);
	// The engine does not move a component with static mobility during play, and both the grab and
	// SnapBack have to move this node.
	if (USceneComponent* Root = Step->Node->GetRootComponent()) Root->SetMobility(EComponentMobility::Movable);
	SetGrabVariant(Grab, Variant);
	// Has to follow SetGrabVariant, which stores the passive mode that is drawn here: 3 for a
	// detachable part, 2 for an attachable one.
	if (bHighlight) Grab->HighlightNode();
}

void AQuarelActionDisassemblyComponent::TakeGrabAway(FDisassemblyStep* Step)
{
	UQuarelActionComponent* Grab = Step->Node ? Step->Node->GetInteractionComponent(TriggerChannel::Channel0) : nullptr;
	// A missing grab is a normal case. If A has the followers B and C, taking B off removes A's
	// grab, and taking C off then finds none.
	if (!Grab) return;
	StepOfGrab.Remove(Cast<UQuarelActionGrabComponent>(Grab));
	Grab->SetActiveHighlightMode(ENodeHighlight::None);
	Grab->SetPassiveHighlightMode(ENodeHighlight::None);
	// With the passive mode set to None just above, this call clears the highlight of the whole
	// subtree. It has to run before the node gives the grab up, because the node destroys it.
	Grab->HighlightNode();
	Step->Node->SetInteractionComponent(nullptr, TriggerChannel::Channel0);
}

FDisassemblyStep* AQuarelActionDisassemblyComponent::StepOf(UQuarelActionComponent* Sender) const
{
	FDisassemblyStep* const* Found = StepOfGrab.Find(Cast<UQuarelActionGrabComponent>(Sender));
	return Found ? *Found : nullptr;
}

void AQuarelActionDisassemblyComponent::ShowPlace(AQuarelTransformNode* Place)
{
	if (!Place) return;
	// Read before the next line overwrites it; RestorePlace later writes this value back over the
	// same subtree.
	SavedHighlight = Place->GetNodeHighlight();
	Place->SetNodeHighlight(static_cast<ENodeHighlight::Type>(6), true);
}

void AQuarelActionDisassemblyComponent::RestorePlace(AQuarelTransformNode* Place)
{
	if (Place) Place->SetNodeHighlight(SavedHighlight, true);
}

void AQuarelActionDisassemblyComponent::SnapBack(AQuarelTransformNode* Node)
{
	AQuarelTransformNode* Parent = Node->GetParent();
	TSharedPtr<FQuarelTransform> Own = Node->GetQuarelTransform();
	const FMatrix Pose = Own.IsValid() ? Own->GetTransform().ToMatrixWithScale() : FMatrix::Identity;
	const FMatrix ParentWorld = Parent ? FQuarelTransform::ComputeLocalToWorld(Parent) : FMatrix::Identity;
	// The stored pose is relative to the parent, so it is multiplied by the parent's world matrix,
	// child first. An unrotated, unscaled parent at (100,0,0) and a pose of (0,0,10) give
	// (100,0,10). Without a parent the pose counts as a world pose, and without a stored transform
	// the node lands on the parent's origin.
	Node->SetActorTransform(FTransform(Pose * ParentWorld), false, nullptr, ETeleportType::None);
	if (Parent) Node->SetParent(Parent, FAttachmentTransformRules::KeepWorldTransform);
}

bool AQuarelActionDisassemblyComponent::TouchesAssembly(AQuarelTransformNode* Node)
{
	AQuarelTransformNode* const* Rest = AttachParents.Find(Node);
	// Without a remaining assembly nothing can touch, so a detachable part comes off at every
	// release and a taken-off part is not put back.
	if (!Rest || !*Rest) return false;
	return AQuarelTransformNode::CheckBBoxGroupOverlap((*Rest)->GetSubTreeBoundingBoxes(), Node->GetSubTreeBoundingBoxes());
}

void AQuarelActionDisassemblyComponent::OnDetachableStartGrab(UQuarelActionComponent* sender)
{
	AQuarelTransformNode* Node = sender ? Cast<AQuarelTransformNode>(sender->GetOwner()) : nullptr;
	ShowPlace(Node ? Node->GetParent() : nullptr);
}

void AQuarelActionDisassemblyComponent::OnDetachableEndGrab(UQuarelActionComponent* sender)
{
	AQuarelTransformNode* Node = sender ? Cast<AQuarelTransformNode>(sender->GetOwner()) : nullptr;
	if (!Node) return;
	// Restored before the steps change, because the restore writes to the place's whole subtree
	// and would otherwise overwrite highlights that DettachStep has just given to nodes below it.
	RestorePlace(Node->GetParent());
	if (TouchesAssembly(Node))
	{
		// The step does not change here: the part returns to its pose and keeps its detachable
		// grab for another try.
		SnapBack(Node);
		return;
	}
	if (FDisassemblyStep* Step = StepOf(sender)) DettachStep(Step);
}

void AQuarelActionDisassemblyComponent::OnAttachableStartGrab(UQuarelActionComponent* sender)
{
	AQuarelTransformNode* Node = sender ? Cast<AQuarelTransformNode>(sender->GetOwner()) : nullptr;
	ShowPlace(Node ? AttachParents.FindRef(Node) : nullptr);
}

void AQuarelActionDisassemblyComponent::OnAttachableEndGrab(UQuarelActionComponent* sender)
{
	AQuarelTransformNode* Node = sender ? Cast<AQuarelTransformNode>(sender->GetOwner()) : nullptr;
	if (!Node) return;
	RestorePlace(AttachParents.FindRef(Node));
	// A part released clear of the assembly stays where it was let go and remains attachable.
	if (!TouchesAssembly(Node)) return;
	// AttachStep replaces the very grab that sent this event, so the step is looked up first, and
	// the code after it works from Node and no longer touches sender.
	if (FDisassemblyStep* Step = StepOf(sender)) AttachStep(Step);
	SnapBack(Node);
}

void AQuarelActionDisassemblyComponent::DettachStep(FDisassemblyStep* Step)
{
	// The previous part cannot go back on while this one is off, so it loses its grab until
	// AttachStep returns it.
	if (Step->PreviousStep) TakeGrabAway(Step->PreviousStep);
	Step->bIsDetached = true;
	// The grab just released re-highlights itself at the end of its release.
	if (auto* Grab = Step->Node ? Cast<UQuarelActionGrabComponent>(Step->Node->GetInteractionComponent(TriggerChannel::Channel0)) : nullptr)
	{
		SetGrabVariant(Grab, EGrabVariant::Attachable);
	}
	for (FDisassemblyStep* Following : Step->FollowingSteps) GiveGrab(Following, EGrabVariant::Detachable);
}

void AQuarelActionDisassemblyComponent::AttachStep(FDisassemblyStep* Step)
{
	// Cleared before the search below, because this step is itself among its predecessor's
	// followers and would otherwise always be found as still off.
	Step->bIsDetached = false;
	if (FDisassemblyStep* Previous = Step->PreviousStep)
	{
		const bool bAnyOff = Previous->FollowingSteps.ContainsByPredicate([](const FDisassemblyStep* Following) { return Following->bIsDetached; });
		// The predecessor may go back only when its last missing follower has returned. With B and
		// C off after A, returning B changes nothing for A because C is still off; returning C
		// then gives A its attachable grab.
		if (!bAnyOff) GiveGrab(Previous, EGrabVariant::Attachable);
	}
	// Replaces the attachable grab that is being released.
	GiveGrab(Step, EGrabVariant::Detachable, false);
	// The followers can come off only after this step, so they are closed again now that it is
	// back on.
	for (FDisassemblyStep* Following : Step->FollowingSteps) TakeGrabAway(Following);
}
