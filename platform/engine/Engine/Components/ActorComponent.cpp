/*
 * Runs the life of an actor component: finding its owner, registering with a world, beginning
 * play, updating render and physics state, and being destroyed. The owner is derived from the
 * outer chain, so whatever changes the outer must go through FindOwner to keep the actor's
 * component list in step. Registration is the gate for most of the rest: state is created and
 * ticks are listed only while bRegistered is set. Render changes are only flagged and queued with
 * the world, which applies them at the end of the frame, while physics state is made at once.
 */
#include "Components/ActorComponent.h"

#include "GameFramework/Actor.h"
#include "World/TickLists.h"
#include "World/World.h"

DEFINE_UCLASS(UActorComponent)

UActorComponent::UActorComponent()
{
	PrimaryComponentTick.Target = this;
}

UActorComponent::UActorComponent(const FObjectInitializer& /*ObjectInitializer*/) : UActorComponent()
{
}

// A copy starts unregistered and without owner or world; PostDuplicate finds its owner.
UActorComponent::UActorComponent(const UActorComponent& Other)
	: UObject(Other), PrimaryComponentTick(), ComponentTags(Other.ComponentTags), bAutoRegister(Other.bAutoRegister),
	  bAutoActivate(Other.bAutoActivate), bIsActive(Other.bIsActive)
{
	// Only the settings of the tick function carry over, not its registration.
	PrimaryComponentTick.TickGroup = Other.PrimaryComponentTick.TickGroup;
	PrimaryComponentTick.bCanEverTick = Other.PrimaryComponentTick.bCanEverTick;
	// The copy starts in the state the source has now: a tick switched off at run time stays off
	// in the copy.
	PrimaryComponentTick.bStartWithTickEnabled = Other.PrimaryComponentTick.IsTickFunctionEnabled();
	PrimaryComponentTick.bTickEvenWhenPaused = Other.PrimaryComponentTick.bTickEvenWhenPaused;
	PrimaryComponentTick.TickInterval = Other.PrimaryComponentTick.TickInterval;
	// Must be the new object, or the copy's tick would run on the source.
	PrimaryComponentTick.Target = this;
}

UActorComponent::~UActorComponent() = default;

void UActorComponent::FindOwner()
{
	AActor* NewOwner = GetTypedOuter<AActor>();
	if (NewOwner == Owner) return;
	// An owner that is being destroyed is left alone. Removal comes before the new owner is
	// stored, so the component is not listed with two actors.
	if (Owner && !Owner->IsPendingKill()) Owner->RemoveOwnedComponent(this);
	Owner = NewOwner;
	if (Owner) Owner->AddOwnedComponent(this);
}

void UActorComponent::PostInitProperties()
{
	Super::PostInitProperties();
	FindOwner();
}

void UActorComponent::PostDuplicate(bool bDuplicateForPIE)
{
	Super::PostDuplicate(bDuplicateForPIE);
	// FindOwner returns early when the owner is unchanged; clearing it first makes sure that the
	// actor's list gains this component.
	Owner = nullptr;
	FindOwner();
}

bool UActorComponent::Rename(const TCHAR* NewName, UObject* NewOuter, ERenameFlags Flags)
{
	// A trial rename changes nothing, so the owner and registration are left as they are.
	if (Flags & REN_Test) return Super::Rename(NewName, NewOuter, Flags);
	AActor* const OldOwner = Owner;
	if (!Super::Rename(NewName, NewOuter, Flags)) return false;
	if (GetTypedOuter<AActor>() == OldOwner) return true;

	// This component and the components inside it change hands together.
	TArray<UActorComponent*> Moving = {this};
	if (OldOwner)
	{
		for (UActorComponent* Component : OldOwner->GetComponents().Array())
		{
			if (Component && Component != this && Component->IsIn(this)) Moving.Add(Component);
		}
	}
	// A separate pass, because FindOwner takes components out of the old owner's list, which is
	// searched above.
	for (UActorComponent* Component : Moving)
	{
		Component->FindOwner();
		// Registration stays within the world; a move to another world (or none) unregisters.
		UWorld* NewWorld = Component->Owner ? Component->Owner->GetWorld() : nullptr;
		if (Component->bRegistered && NewWorld != Component->World) Component->UnregisterComponent();
	}
	return true;
}

UWorld* UActorComponent::GetWorld() const
{
	// The world of registration wins over the owner's, which may already be a different one during
	// a move.
	if (World) return World;
	return Owner ? Owner->GetWorld() : Super::GetWorld();
}

void UActorComponent::RegisterComponent()
{
	RegisterComponentWithWorld(Owner ? Owner->GetWorld() : GetWorld());
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
	// Repeated calls do nothing, and templates or objects on their way out are never registered.
	if (bRegistered || !InWorld || IsPendingKill() || bIsBeingDestroyed || IsTemplate()) return;
	if (Owner && Owner->IsPendingKillPending()) return;
	// World and bRegistered are set before the events, since marking render state and creating
	// physics state both return at once on an unregistered component.
	World = InWorld;
	RegisteredFrame = InWorld->GetFrameNumber();
	bRegistered = true;
	ExecuteRegisterEvents();

	// A component added to an actor that is already playing has to catch up here. Before that
	// point it is only registered.
	if (Owner && (Owner->HasActorBegunPlay() || Owner->IsActorBeginningPlay()))
	{
		RegisterComponentTickFunctions();
		// The check keeps a component that is unregistered and registered again from beginning
		// play twice.
		if (!bHasBegunPlay) BeginPlay();
	}
}

void UActorComponent::ExecuteRegisterEvents()
{
	OnRegister();
	if (bAutoActivate && !bIsActive) Activate(true);
	if (ShouldCreateRenderState()) MarkRenderStateDirty();
	if (ShouldCreatePhysicsState()) CreatePhysicsState();
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered) return;
	// Teardown comes first, while World and bRegistered still hold, so overrides can use them.
	ExecuteUnregisterEvents();
	StandIn::UnlistTickFunction(*this);
	PrimaryComponentTick.UnRegisterTickFunction();
	bRegistered = false;
	// Takes the component off the world's queue, so no render update reaches it after it has been
	// unregistered; this must come before World is cleared.
	if (World) World->ForgetEndOfFrameUpdate(this);
	World = nullptr;
}

void UActorComponent::ExecuteUnregisterEvents()
{
	if (bPhysicsStateCreated) DestroyPhysicsState();
	if (bRenderStateCreated) DestroyRenderState_Concurrent();
	// Pending changes are dropped together with the state they were meant for.
	bRenderStateDirty = false;
	bRenderTransformDirty = false;
	OnUnregister();
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
	if (bIsBeingDestroyed || IsPendingKill()) return;
	// Set before the callbacks, so a handler that calls DestroyComponent again returns at once,
	// and registering is refused from here on.
	bIsBeingDestroyed = true;
	// Play ends while the component is still registered and has its world.
	if (bHasBegunPlay) EndPlay(EEndPlayReason::Destroyed);
	UnregisterComponent();
	OnComponentDestroyed(bPromoteChildren);
	if (Owner && !Owner->IsPendingKill()) Owner->RemoveOwnedComponent(this);
	MarkPendingKill();
}

void UActorComponent::BeginDestroy()
{
	// A component marked through its outer has not passed through DestroyComponent, so the links
	// to world and owner are undone here as well.
	if (bRegistered) UnregisterComponent();
	if (Owner && !Owner->IsPendingKill()) Owner->RemoveOwnedComponent(this);
	Super::BeginDestroy();
}

void UActorComponent::OnRegister()
{
}

void UActorComponent::OnUnregister()
{
}

void UActorComponent::BeginPlay()
{
	// Overrides must call this one: without the flag, the next registration during play would
	// begin play again.
	bHasBegunPlay = true;
}

void UActorComponent::EndPlay(const EEndPlayReason::Type /*EndPlayReason*/)
{
	bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float /*DeltaTime*/, ELevelTick /*TickType*/, FActorComponentTickFunction* /*ThisTickFunction*/)
{
}

void UActorComponent::OnComponentDestroyed(bool /*bDestroyingHierarchy*/)
{
}

void UActorComponent::RegisterComponentTickFunctions()
{
	if (!bRegistered) return;
	PrimaryComponentTick.RegisterTickFunction();
	StandIn::ListTickFunction(*this);
}

void UActorComponent::Activate(bool bReset)
{
	// With bReset an active component goes through SetActive once more, which gives overrides a
	// chance to restart.
	if (bReset || !bIsActive) SetActive(true, bReset);
}

void UActorComponent::Deactivate()
{
	if (bIsActive) SetActive(false);
}

void UActorComponent::SetActive(bool bNewActive, bool /*bReset*/)
{
	bIsActive = bNewActive;
}

void UActorComponent::MarkRenderStateDirty()
{
	// Unregistered components can skip the mark, because registering marks the render state
	// itself.
	if (!bRegistered || !ShouldCreateRenderState()) return;
	bRenderStateDirty = true;
	if (World) World->MarkComponentForNeededEndOfFrameUpdate(this);
}

void UActorComponent::MarkRenderTransformDirty()
{
	if (!bRegistered || !ShouldCreateRenderState()) return;
	bRenderTransformDirty = true;
	if (World) World->MarkComponentForNeededEndOfFrameUpdate(this);
}

void UActorComponent::RecreateRenderState_Concurrent()
{
	if (!bRegistered || !ShouldCreateRenderState()) return;
	if (bRenderStateCreated) DestroyRenderState_Concurrent();
	CreateRenderState_Concurrent();
	// The new state is built from current values, so a waiting transform update is covered too.
	bRenderStateDirty = false;
	bRenderTransformDirty = false;
}

void UActorComponent::DoDeferredRenderUpdates_Concurrent()
{
	// A render state not made yet is made whole, with the placement of now.
	if (bRenderStateDirty || (bRenderTransformDirty && !bRenderStateCreated))
	{
		RecreateRenderState_Concurrent();
	}
	else if (bRenderTransformDirty)
	{
		// Cleared before sending, so a mark made during the call is kept for the next update.
		bRenderTransformDirty = false;
		SendRenderTransform_Concurrent();
	}
}

void UActorComponent::CreatePhysicsState()
{
	if (!bRegistered || bPhysicsStateCreated || !ShouldCreatePhysicsState()) return;
	OnCreatePhysicsState();
}

void UActorComponent::DestroyPhysicsState()
{
	if (bPhysicsStateCreated) OnDestroyPhysicsState();
}

void UActorComponent::RecreatePhysicsState()
{
	// Both steps check for themselves whether there is work to do, so this also serves a component
	// without physics state.
	DestroyPhysicsState();
	CreatePhysicsState();
}
