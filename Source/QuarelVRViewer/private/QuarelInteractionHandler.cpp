/*
 * Two routes lead to a scene node: the grab sphere's overlaps, collected in LastOverlapped, and a
 * trace along the pointer or gaze. A press or grab goes to the first overlapped node; a press that
 * found none is resolved at release, when the node hit by the trace receives begin and end
 * together. Begin and end must come in pairs, because the begin stores the channel, node and
 * responder that the end reads back. In gaze mode the tick plays both parts itself once a dwell
 * timer runs out. The highlight manager is shared by all routes, and its lit state decides whether
 * the pointer hovers.
 */
#include "QuarelInteractionHandler.h"

#include "Components/SphereComponent.h"
#include "GUI/QuarelGUIActor.h"
#include "QuarelActionComponent.h"
#include "QuarelCharacterInterface.h"
#include "QuarelController.h"
#include "QuarelGroundSlope.h"
#include "QuarelHighlightManager.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelInteractionHandler)
DEFINE_UFUNCTION(UQuarelInteractionHandler, BeginOverlap)
DEFINE_UFUNCTION(UQuarelInteractionHandler, EndOverlap)

namespace
{
// Dwell fires once its timer, resting at -1, passes this (just over 3 s).
constexpr float DwellFireTime = 2.0f;
// The gaze may wander this far (units) and still dwell on one teleport spot.
constexpr float DwellTeleportRadius = 50.0f;
// How long the grab actions stay lit after a grab or an overlap with a grabbable node has ended.
constexpr float GrabHighlightSeconds = 5.0f;
constexpr float DwellUnHighlightSeconds = 0.2f;

// Hover on this channel matches no action (no viewer game state).
constexpr TriggerChannel NoChannel = static_cast<TriggerChannel>(5);

// Null for an actor that is not a scene node. HitTestNode and the overlap handlers take that as no
// node, while BeginOnNode stores it as it is.
AQuarelTransformNode* AsNode(AActor* Actor)
{
	return Cast<AQuarelTransformNode>(Actor);
}
}

UQuarelInteractionHandler::UQuarelInteractionHandler()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UQuarelInteractionHandler::BeginPlay()
{
	Super::BeginPlay();
	// Stays null when the owner does not implement the interface; the traces then report no hit,
	// and a begin is sent without a grab sphere.
	Character = Cast<IQuarelCharacterInterface>(GetOwner());
	// Copied once: a later change in the game state is not seen here. Without a viewer game state
	// it stays false, and the nodes' own ground value decides where a dwell may teleport.
	if (AQuarelViewerGameState* State = GetViewerGameState()) bNoGroundNode = State->bNoGroundNode;
}

void UQuarelInteractionHandler::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// A level that ends takes its nodes along: nothing to put back.
	if (EndPlayReason == EEndPlayReason::Destroyed && Grabbed.FindRef(TriggerChannel::Channel0)) EndGrab();
	Super::EndPlay(EndPlayReason);
}

void UQuarelInteractionHandler::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Must run before the gaze step, which reads CurrentGUIActor to know whether the menu or the
	// scene is being looked at.
	HandleGUIInteraction();
	HoverActionsUnderCursor();
	UpdateFreeInteraction(DeltaTime);
}

AQuarelViewerGameState* UQuarelInteractionHandler::GetViewerGameState() const
{
	UWorld* World = GetWorld();
	return World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
}

UQuarelHighlightManager* UQuarelInteractionHandler::GetHighlightManager() const
{
	AQuarelViewerGameState* State = GetViewerGameState();
	return State ? State->GetHighlightManager() : nullptr;
}

TriggerChannel UQuarelInteractionHandler::GetTriggerChannel() const
{
	if (bTeleportationActive) return TriggerChannel::Channel3;
	if (bSceneStateListActive) return TriggerChannel::Channel2;
	return TriggerChannel::Channel1;
}

AQuarelTransformNode* UQuarelInteractionHandler::HitTestNode(FHitResult& Hit)
{
	Hit = FHitResult();
	if (!Character) return nullptr;
	// Teleport mode traces on the same channel as HandleGUIInteraction.
	const bool bHit = bTeleportationActive ? Character->GetHitTargetByChannel(Hit, ECC_GameTraceChannel1) : Character->GetHitTarget(Hit);
	return bHit ? AsNode(Hit.GetActor()) : nullptr;
}

FInteractionPropagationResponse UQuarelInteractionHandler::BeginOnNode(
	AQuarelTransformNode* Node, TriggerChannel Channel, AQuarelTransformNode* RequestNode)
{
	FInteractionPropagationParamaters Request;
	Request.Interactor = GetOwner();
	Request.InteractorComponent = Character ? Character->GetGrabSphere() : nullptr;
	Request.Node = RequestNode;
	const FInteractionPropagationResponse Answer = Node->PropagateBeginInteraction(Request, Channel);
	// The responding node may be null; the entry then reads as nothing grabbed, and EndPlay has no
	// grab to end.
	Grabbed.Add(Channel, AsNode(Answer.RespondingNode));
	// Set even when nobody answered. Until the matching end, it keeps the overlap handlers from
	// putting out lights.
	bInteractionBegun = true;
	bHoldInteraction = Answer.bHold;
	return Answer;
}

// Does nothing when no node is hovered, so callers need not check. A hovered node that has been
// destroyed is only forgotten.
void UQuarelInteractionHandler::EndHover(TriggerChannel Channel)
{
	if (AQuarelTransformNode* Hovered = HoveredNode.Get()) Hovered->PropagateEndHover(FInteractionPropagationParamaters(), Channel);
	HoveredNode.Reset();
}

void UQuarelInteractionHandler::BeginInteraction()
{
	bInteractionActive = true;
	const TriggerChannel Channel = GetTriggerChannel();
	if (HoveredNode.IsValid()) EndHover(Channel);
	// The first entry can stand for the whole list, since BeginOverlap keeps only nodes of one
	// responding node in it.
	AQuarelTransformNode* First = LastOverlapped.Num() > 0 ? LastOverlapped[0] : nullptr;
	// A null entry matters too: it tells EndInteraction to click whatever the pointer hits at
	// release.
	LastInteracted.Add(Channel, First);
	// A press on an overlapped node without a responder forgets the
	// responder of an earlier press, so the channel lights up as on empty space.
	InteractionResponder = First ? First->GetPossibleResponder(Channel) : nullptr;
	if (First) BeginOnNode(First, Channel, nullptr);
	// Kept for the release, which must end on the channel of the press even if teleport or list
	// mode was switched in between.
	InteractionChannel = Channel;
	// Lighting the channel is also what lets HoverActionsUnderCursor follow the pointer while the
	// input is held.
	if (!InteractionResponder.IsValid())
	{
		if (UQuarelHighlightManager* Manager = GetHighlightManager())
		{
			Manager->UnHighlightAllActions();
			Manager->HighlightActions(Channel);
		}
	}
}

UQuarelActionComponent* UQuarelInteractionHandler::EndInteraction()
{
	bInteractionActive = false;
	const TriggerChannel Channel = InteractionChannel;
	UQuarelActionComponent* Responder = LastOverlapped.Num() > 0 ? LastOverlapped[0]->GetPossibleResponder(Channel) : nullptr;
	FInteractionPropagationResponse Answer;
	if (AQuarelTransformNode* Interacted = LastInteracted.FindRef(Channel))
	{
		// The end is sent only while the current overlap still resolves to the responder of the
		// press. Otherwise Answer stays empty and the caller gets null.
		if (Responder && Responder == InteractionResponder.Get())
		{
			Answer = Interacted->PropagateEndInteraction(FInteractionPropagationParamaters(), Channel);
		}
	}
	else
	{
		FHitResult Hit;
		if (AQuarelTransformNode* HitNode = HitTestNode(Hit))
		{
			HitNode->PropagateBeginInteraction(FInteractionPropagationParamaters(), Channel);
			Answer = HitNode->PropagateEndInteraction(FInteractionPropagationParamaters(), Channel);
			// The press flag is already cleared, so in pointer mode this ends the hover. It takes
			// the channel from the highlight state and therefore runs before the lights go out
			// below.
			HoverActionsUnderCursor();
		}
		else
		{
			LastInteracted.Add(Channel, nullptr);
		}
	}
	bHoldInteraction = false;
	bInteractionBegun = false;
	// In list mode the lights belong to the mode and outlast a single click.
	if (!bSceneStateListActive)
	{
		if (UQuarelHighlightManager* Manager = GetHighlightManager()) Manager->UnHighlightAllActions();
	}
	// Forgets the pressed node, so another release without a new press takes the pointer route and
	// does not end the same interaction twice.
	if (LastInteracted.Contains(Channel)) LastInteracted.Add(Channel, nullptr);
	return Answer.bHandled ? Answer.RespondingAction : nullptr;
}

void UQuarelInteractionHandler::BeginGrab()
{
	if (UQuarelHighlightManager* Manager = GetHighlightManager())
	{
		Manager->UnHighlightAllActions();
		Manager->HighlightActions(TriggerChannel::Channel0);
	}
	AQuarelTransformNode* First = LastOverlapped.Num() > 0 ? LastOverlapped[0] : nullptr;
	// Channel0 has its own entry, so a grab does not overwrite the node remembered for a press on
	// another channel.
	LastInteracted.Add(TriggerChannel::Channel0, First);
	if (First) BeginOnNode(First, TriggerChannel::Channel0, First);
}

void UQuarelInteractionHandler::EndGrab()
{
	bHoldInteraction = false;
	bInteractionBegun = false;
	if (AQuarelTransformNode* Interacted = LastInteracted.FindRef(TriggerChannel::Channel0))
	{
		Interacted->PropagateEndInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel0);
	}
	else
	{
		LastInteracted.Add(TriggerChannel::Channel0, nullptr);
	}
	// Tells EndPlay that nothing is held any more, so a pawn destroyed later does not end the grab
	// again.
	Grabbed.Add(TriggerChannel::Channel0, nullptr);
	if (UQuarelHighlightManager* Manager = GetHighlightManager())
	{
		Manager->HighlightActions(TriggerChannel::Channel0);
		Manager->RequestUnHighlightAll(GrabHighlightSeconds);
	}
}

void UQuarelInteractionHandler::BeginOverlap(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
	AQuarelTransformNode* Node = AsNode(OtherActor);
	if (!Node) return;
	if (bHoldInteraction)
	{
		// While an answer holds the interaction, only nodes of the same
		// responder are taken.
		UQuarelActionComponent* Holder = InteractionResponder.Get();
		// The holder is the responder of the last interaction press. If that is null or gone,
		// every new overlap is refused while the hold lasts.
		UQuarelActionComponent* Possible = Holder ? Node->GetPossibleResponder(Holder->GetChannel()) : nullptr;
		if (!Possible || Possible != Holder) return;
	}
	const FInteractionPropagationResponse Answer = Node->PropagateBeginOverlap(FInteractionPropagationParamaters());
	// A node that does not answer never enters the list, so a press cannot reach it through the
	// overlap.
	if (!Answer.bHandled) return;
	AQuarelTransformNode* RespondingNode = Answer.RespondingAction ? AsNode(Answer.RespondingAction->GetOwner()) : nullptr;
	UQuarelActionComponent* Left = nullptr;
	// A new responder replaces the whole group. With A1 and A2 listed for responder R, a node B
	// answered by S sends one end to A1, empties the list and becomes its only entry.
	if (LastOverlapped.Num() > 0 && RespondingNode != LastOverlappedResponder.Get())
	{
		const FInteractionPropagationResponse Ended = LastOverlapped[0]->PropagateEndOverlap(FInteractionPropagationParamaters());
		LastOverlapped.Empty();
		if (Ended.bHandled && Ended.RespondingAction && Ended.RespondingAction->GetChannel() != TriggerChannel::Channel0)
		{
			Left = Ended.RespondingAction;
		}
	}
	LastOverlappedResponder = RespondingNode;
	LastOverlapped.Add(Node);
	UQuarelHighlightManager* Manager = GetHighlightManager();
	if (Manager && Answer.RespondingAction && Answer.RespondingAction->GetChannel() == TriggerChannel::Channel0)
	{
		Manager->HighlightActions(TriggerChannel::Channel0);
	}
	// Left waits until the new overlap is entered, and stays lit while a press, a grab or list
	// mode is using the lights.
	if (Left && !bInteractionBegun && !bSceneStateListActive && !bInteractionActive) Left->UnHighlightNode();
}

// A node already dropped by a change of responder is no longer in the list, so its late end
// changes nothing: Answer stays unhandled and no light is touched.
void UQuarelInteractionHandler::EndOverlap(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32)
{
	AQuarelTransformNode* Node = AsNode(OtherActor);
	FInteractionPropagationResponse Answer;
	UQuarelActionComponent* Left = nullptr;
	// A node overlapped through two of its components is in the list twice:
	// each end removes one entry, and the last one ends the overlap.
	if (Node && LastOverlapped.RemoveSingle(Node) > 0 && LastOverlapped.Num() == 0)
	{
		Answer = Node->PropagateEndOverlap(FInteractionPropagationParamaters());
		LastOverlappedResponder.Reset();
		if (Answer.bHandled && Answer.RespondingAction && Answer.RespondingAction->GetChannel() != TriggerChannel::Channel0)
		{
			Left = Answer.RespondingAction;
		}
	}
	if (bInteractionBegun || bSceneStateListActive || bInteractionActive) return;
	if (Left) Left->UnHighlightNode();
	if (Answer.bHandled && Answer.RespondingAction && Answer.RespondingAction->GetChannel() == TriggerChannel::Channel0)
	{
		if (UQuarelHighlightManager* Manager = GetHighlightManager()) Manager->RequestUnHighlightAll(GrabHighlightSeconds);
	}
}

void UQuarelInteractionHandler::HoverActionsUnderCursor()
{
	// In gaze mode HoveredNode belongs to ProcessFreeAction. Going on from here would end its
	// hover on every frame without a press.
	if (InteractionMode == EInteractionMode::Free) return;
	UQuarelHighlightManager* Manager = GetHighlightManager();
	const TPair<bool, TriggerChannel> State = Manager ? Manager->GetHighlightState() : TPair<bool, TriggerChannel>(false, NoChannel);
	const TriggerChannel Channel = Manager ? State.Value : NoChannel;
	if (bInteractionActive && State.Key)
	{
		FHitResult Hit;
		AQuarelTransformNode* HitNode = HitTestNode(Hit);
		// Covers an unchanged node as well as nothing hit and nothing hovered, so a steady pointer
		// sends no repeated calls.
		if (HitNode == HoveredNode.Get()) return;
		EndHover(Channel);
		// A node touched by the grab sphere takes precedence: while one is overlapped, the pointer
		// starts no hover.
		if (HitNode && LastOverlapped.Num() == 0)
		{
			if (HitNode->PropagateBeginHover(FInteractionPropagationParamaters(), Channel).bHandled) HoveredNode = HitNode;
		}
		return;
	}
	EndHover(Channel);
}

bool UQuarelInteractionHandler::HandleGUIInteraction()
{
	FHitResult Hit;
	if (!Character || !Character->GetHitTargetByChannel(Hit, ECC_GameTraceChannel1))
	{
		if (CurrentGUIActor) CurrentGUIActor->EndGUIHit();
		CurrentGUIActor = nullptr;
		return false;
	}
	AActor* HitActor = Hit.GetActor();
	if (CurrentGUIActor && CurrentGUIActor != HitActor) CurrentGUIActor->EndGUIHit();
	AQuarelGUIActor* GUIActor = Cast<AQuarelGUIActor>(HitActor);
	CurrentGUIActor = GUIActor;
	// An inactive GUI actor gets no hit but remains CurrentGUIActor, so it still keeps the gaze
	// off the scene behind it.
	if (!GUIActor || !GUIActor->IsActive()) return false;
	if (GUIActor->OnGUIHit(Hit)) return true;
	// An actor that refuses the hit is dropped, which lets the gaze through to the scene in the
	// same tick.
	CurrentGUIActor = nullptr;
	return false;
}

void UQuarelInteractionHandler::UpdateFreeInteraction(float DeltaTime)
{
	if (InteractionMode != EInteractionMode::Free || !GetViewerGameState()) return;
	// Comes first because both dwell steps below work on the target found here. With a GUI actor
	// in view the target is empty, which resets their timers.
	UpdateFreeTarget();
	FreeInteractionData.Progress = 0.0f;
	ProcessFreeAction(DeltaTime);
	ProcessFreeNavigation(DeltaTime);
	if (CurrentGUIActor)
	{
		FreeInteractionData.Progress = CurrentGUIActor->GetInteractionProgress(DeltaTime);
		if (FreeInteractionData.Progress > 1.0f)
		{
			CurrentGUIActor->OnPress();
			CurrentGUIActor->OnRelease();
		}
	}
}

void UQuarelInteractionHandler::UpdateFreeTarget()
{
	// Only the two pointers are cleared. Location and normal keep their old values and count only
	// while TargetNode is set.
	FreeInteractionData.TargetAction.Reset();
	FreeInteractionData.TargetNode.Reset();
	// The menu has priority over the scene.
	if (CurrentGUIActor) return;
	FHitResult Hit;
	AQuarelTransformNode* Node = HitTestNode(Hit);
	if (!Node) return;
	// Decides what a dwell does: with a responder it fires that action, without one
	// ProcessFreeNavigation may teleport to the spot.
	FreeInteractionData.TargetAction = Node->GetPossibleResponder(GetTriggerChannel());
	FreeInteractionData.TargetNode = Node;
	FreeInteractionData.TargetLocation = Hit.Location;
	FreeInteractionData.TargetNormal = Hit.Normal;
}

void UQuarelInteractionHandler::ProcessFreeAction(float DeltaTime)
{
	if (!FreeInteractionData.bFreeActionEnabled && !bTeleportationActive) return;
	UQuarelActionComponent* Target = FreeInteractionData.TargetAction.Get();
	const bool bChanged = Target != LastTargetAction.Get();
	if (bChanged) LastTargetAction = Target;
	// Taken before the click, which may switch the mode off and so change what GetTriggerChannel
	// returns.
	const TriggerChannel Channel = GetTriggerChannel();
	UQuarelHighlightManager* Manager = GetHighlightManager();
	// A dwell starts over when nothing is looked at, when the target has just changed, or when
	// this action has already fired. The gaze must leave a fired action before it can fire again.
	if (!Target || bChanged || Target == LastTriggeredAction.Get())
	{
		if (HoveredNode.IsValid())
		{
			EndHover(Channel);
			if (Manager) Manager->RequestUnHighlightAll(DwellUnHighlightSeconds);
		}
		if (Target != LastTriggeredAction.Get()) LastTriggeredAction.Reset();
		ActionTimer = -1.0f;
		return;
	}
	if (!HoveredNode.IsValid())
	{
		HoveredNode = FreeInteractionData.TargetNode;
		if (Manager) Manager->HighlightActions(Channel);
		if (AQuarelTransformNode* Node = HoveredNode.Get()) Node->PropagateBeginHover(FInteractionPropagationParamaters(), Channel);
	}
	// With frames of 0.5 s the timer goes from -1 to 2.0 in six steps, which is not yet past the
	// limit; the seventh reaches 2.5 and fires.
	ActionTimer += DeltaTime;
	if (ActionTimer > DwellFireTime)
	{
		// With nothing overlapped, this pair ends the hover, traces again and clicks the node in
		// view.
		BeginInteraction();
		EndInteraction();
		// Both modes last for one dwell click. As they exclude each other, at most one of these
		// two calls finds its mode on.
		if (bTeleportationActive) SetTeleportationActive(false);
		if (bSceneStateListActive) SetSceneStateListActive(false);
		if (Manager)
		{
			Manager->HighlightActions(Channel);
			Manager->RequestUnHighlightAll(DwellUnHighlightSeconds);
		}
		ActionTimer = -1.0f;
		// The click may have ended the level's actions; only a live one is touched.
		if (UQuarelActionComponent* Fired = FreeInteractionData.TargetAction.Get()) Fired->UnHighlightNode();
		LastTriggeredAction = FreeInteractionData.TargetAction;
	}
	// The first second shows no progress. After that a timer of 1.0 gives 0.5 and one of 2.0 gives
	// 1.
	if (ActionTimer > 0.0f) FreeInteractionData.Progress = ActionTimer * 0.5f;
}

void UQuarelInteractionHandler::ProcessFreeNavigation(float DeltaTime)
{
	AQuarelTransformNode* Node = FreeInteractionData.TargetNode.Get();
	if (!Node || FreeInteractionData.TargetAction.IsValid() || !FreeInteractionData.bFreeNavigationEnabled)
	{
		NavTimer = -1.0f;
		return;
	}
	FString Ground;
	const bool bGround = bNoGroundNode ? QuarelMayStandOn(FreeInteractionData.TargetNormal) : Node->GetValue(Ground, TEXT("ground"), FString());
	// Distance is measured from where the dwell began, not from the previous frame, so a slow
	// drift adds up. From an anchor at 0 the gaze may reach 49 and keep its time; at 60 the dwell
	// restarts there.
	if (bGround && FVector::Dist(FreeInteractionData.TargetLocation, LastPosition) < DwellTeleportRadius)
	{
		NavTimer += DeltaTime;
		if (NavTimer > DwellFireTime)
		{
			UWorld* World = GetWorld();
			if (AQuarelController* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr)
			{
				// The pawn goes to the anchor of the dwell, not to the point looked at in this
				// frame.
				Controller->SetPawnPosition(LastPosition);
			}
			NavTimer = -1.0f;
		}
		else if (NavTimer > 0.0f)
		{
			FreeInteractionData.Progress = NavTimer * 0.5f;
		}
		return;
	}
	// Moves the anchor to the current hit; the next frame measures from here.
	LastPosition = FreeInteractionData.TargetLocation;
	NavTimer = -1.0f;
}

void UQuarelInteractionHandler::SetTeleportationActive(bool bActive)
{
	if (bSceneStateListActive) return;
	// Set before the game state is looked up, so the trigger channel follows the mode even when
	// there is nothing to light or render.
	bTeleportationActive = bActive;
	AQuarelViewerGameState* State = GetViewerGameState();
	if (!State) return;
	UQuarelHighlightManager* Manager = State->GetHighlightManager();
	if (Manager) Manager->UnHighlightAllActions();
	UQuarelViewerSceneManager* SceneManager = State->GetSceneManager();
	if (bActive)
	{
		if (Manager) Manager->HighlightActions(TriggerChannel::Channel3);
		State->SetRenderState(RenderStateXRay, false);
		if (SceneManager) SceneManager->ShowVRCameras(true);
		return;
	}
	State->SetRenderState(RenderStateNormal, true);
	if (SceneManager) SceneManager->ShowVRCameras(false);
	UWorld* World = GetWorld();
	if (AQuarelController* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr)
	{
		Controller->HidePreviewTexture();
	}
}

void UQuarelInteractionHandler::SetSceneStateListActive(bool bActive)
{
	if (bTeleportationActive) return;
	bSceneStateListActive = bActive;
	UQuarelHighlightManager* Manager = GetHighlightManager();
	if (!Manager) return;
	// Clears the lights in both directions: on entry those of another channel, on leaving the
	// list's own, which EndInteraction leaves lit.
	Manager->UnHighlightAllActions();
	if (bActive) Manager->HighlightActions(TriggerChannel::Channel2);
}
