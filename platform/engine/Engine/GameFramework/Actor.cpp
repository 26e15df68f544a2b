/*
 * Takes an actor from spawning through play to its end, and passes its placement on to its root
 * component. FinishSpawning places and registers the components, then initialises the actor and
 * begins play as far as the world has already come. DispatchBeginPlay and RouteEndPlay wrap the
 * overridable BeginPlay and EndPlay, setting up and removing ticks around them, with flags that
 * stop repeated or nested calls. Without a root component the transform getters return neutral
 * values and the setters change nothing.
 */
#include "GameFramework/Actor.h"

#include "Components/CameraComponent.h"
#include "Components/PrimitiveComponent.h"
#include "World/TickLists.h"
#include "World/World.h"

DEFINE_UCLASS(AActor)

AActor::AActor()
{
	// The other constructor delegates to this one, so the tick function is given its actor either
	// way.
	PrimaryActorTick.Target = this;
}

AActor::AActor(const FObjectInitializer& /*ObjectInitializer*/) : AActor()
{
}

AActor::~AActor() = default;

UWorld* AActor::GetWorld() const
{
	return Super::GetWorld();
}

AActor* AActor::GetOwner() const
{
	return Owner.Get();
}

void AActor::SetOwner(AActor* NewOwner)
{
	// An actor cannot own itself, directly or through its owners.
	for (AActor* Next = NewOwner; Next; Next = Next->GetOwner())
	{
		// If A owns B, A->SetOwner(B) walks from B to A, finds itself and keeps the old owner.
		// Without this the owner chain would become a ring and walks along it would not end. A
		// null owner skips the loop and clears the link.
		if (Next == this) return;
	}
	Owner = NewOwner;
}

void AActor::FinishSpawning(const FTransform& SpawnTransform)
{
	if (bActorInitialized || IsPendingKillPending()) return;
	USceneComponent* const RootBefore = RootComponent;
	// Placed before registration, so the components are registered where the actor was spawned.
	if (RootComponent) RootComponent->SetWorldTransform(SpawnTransform);
	RegisterAllComponents();
	PostActorCreated();
	// A root made in PostActorCreated still goes where the actor was spawned.
	if (!RootBefore && RootComponent) RootComponent->SetWorldTransform(SpawnTransform);
	UWorld* World = GetWorld();
	// In a world that has not initialised its actors yet, spawning ends with registration, and
	// InitializeForPlay is left to a later call.
	if (World && World->AreActorsInitialized() && !IsPendingKillPending())
	{
		InitializeForPlay();
		// Asked again because the initialisation hooks may have destroyed the actor.
		if (World->HasBegunPlay() && !IsPendingKillPending()) DispatchBeginPlay();
	}
}

void AActor::InitializeForPlay()
{
	if (bActorInitialized) return;
	PreInitializeComponents();
	// Components are initialised between the two actor hooks, so PostInitializeComponents can
	// count on them. Array() gives a copy, so a component may add or remove others during the
	// loop.
	for (UActorComponent* Component : GetComponents().Array())
	{
		if (IsValid(Component) && Component->bWantsInitializeComponent && !Component->HasBeenInitialized()) Component->InitializeComponent();
	}
	PostInitializeComponents();
	// Set last: code running in the hooks above still sees the actor as uninitialised.
	bActorInitialized = true;
}

void AActor::RegisterAllComponents()
{
	UWorld* World = GetWorld();
	if (!World) return;
	// The root goes ahead of the set's own order; the loop then passes over it as already
	// registered.
	if (RootComponent && RootComponent->bAutoRegister) RootComponent->RegisterComponentWithWorld(World);
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		if (IsValid(Component) && Component->bAutoRegister && !Component->IsRegistered()) Component->RegisterComponentWithWorld(World);
	}
}

void AActor::UnregisterAllComponents()
{
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		if (Component && Component->IsRegistered()) Component->UnregisterComponent();
	}
}

void AActor::DispatchBeginPlay()
{
	// bActorBeginningPlay covers the time inside BeginPlay, when bActorHasBegunPlay is still
	// false, so a nested call returns here.
	if (bActorHasBegunPlay || bActorBeginningPlay || IsPendingKillPending()) return;
	// Ticks are set up by the engine, whether or not BeginPlay reaches AActor::BeginPlay.
	PrimaryActorTick.RegisterTickFunction();
	StandIn::ListTickFunction(*this);
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		if (IsValid(Component)) Component->RegisterComponentTickFunctions();
	}
	// Cleared before BeginPlay, so that RouteEndPlay works for this round of play and its effect
	// can be seen below.
	bActorEndedPlay = false;
	bActorBeginningPlay = true;
	BeginPlay();
	bActorBeginningPlay = false;
	// If RouteEndPlay ran inside BeginPlay, for example because the actor ended itself there, the
	// actor must not be marked as playing afterwards.
	if (!bActorEndedPlay) bActorHasBegunPlay = true;
}

void AActor::BeginPlay()
{
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		// HasBegunPlay keeps a component from beginning twice, for instance one that was started
		// earlier during this same pass.
		if (IsValid(Component) && Component->IsRegistered() && !Component->HasBegunPlay())
		{
			Component->RegisterComponentTickFunctions();
			Component->BeginPlay();
		}
	}
}

void AActor::Tick(float /*DeltaSeconds*/)
{
}

void AActor::TickActor(float DeltaTime, ELevelTick /*TickType*/, FActorTickFunction& /*ThisTickFunction*/)
{
	Tick(DeltaTime);
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		if (IsValid(Component) && Component->HasBegunPlay()) Component->EndPlay(EndPlayReason);
	}
}

void AActor::RouteEndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bActorEndedPlay) return;
	// Set before EndPlay runs, so a call back into this method from there returns at once.
	bActorEndedPlay = true;
	EndPlay(EndPlayReason);
	// Components end play even when a subclass's EndPlay did not reach AActor::EndPlay.
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		if (Component && Component->HasBegunPlay()) Component->EndPlay(EndPlayReason);
	}
	StandIn::UnlistTickFunction(*this);
	PrimaryActorTick.UnRegisterTickFunction();
	bActorHasBegunPlay = false;
}

void AActor::Destroyed()
{
	OnDestroyed.Broadcast(this);
}

void AActor::NotifyActorBeginOverlap(AActor* /*OtherActor*/)
{
}

void AActor::NotifyActorEndOverlap(AActor* /*OtherActor*/)
{
}

bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	if (IsPendingKillPending()) return false;
	if (UWorld* World = GetWorld()) return World->DestroyActor(this, bNetForce, bShouldModifyLevel);
	// Without a world there is no DestroyActor to go through: the actor marks itself, and this
	// path calls neither RouteEndPlay nor Destroyed.
	bActorIsBeingDestroyed = true;
	MarkPendingKill();
	return true;
}

bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
	// Another actor's component is refused, since moving this actor would then move that one's
	// component. Null is accepted and leaves the actor without a root.
	if (NewRootComponent && NewRootComponent->GetOwner() != this) return false;
	RootComponent = NewRootComponent;
	return true;
}

FTransform AActor::GetActorTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorLocation() const
{
	return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
	return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
	// One, not zero, to agree with the identity transform of a rootless actor.
	return RootComponent ? RootComponent->GetComponentScale() : FVector(1.0f);
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// False means that no move was tried. True means only that the move was handed on: a sweep may
	// still stop short of NewLocation, which OutSweepHitResult is there to tell.
	if (!RootComponent || RootComponent->CheckStaticMobilityAndWarn()) return false;
	RootComponent->SetWorldLocation(NewLocation, bSweep, OutSweepHitResult, Teleport);
	return true;
}

bool AActor::SetActorRotation(FRotator NewRotation, ETeleportType Teleport)
{
	return SetActorRotation(NewRotation.Quaternion(), Teleport);
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
	if (!RootComponent || RootComponent->CheckStaticMobilityAndWarn()) return false;
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

bool AActor::SetActorLocationAndRotation(
	FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent || RootComponent->CheckStaticMobilityAndWarn()) return false;
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
	return true;
}

bool AActor::TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, bool /*bIsATest*/, bool /*bNoCheck*/)
{
	// Moves straight to the destination without a sweep. Both flags are ignored, so the result
	// says only whether the actor could be moved, not whether it fits there.
	return SetActorLocationAndRotation(DestLocation, DestRotation, false, nullptr, ETeleportType::TeleportPhysics);
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent || RootComponent->CheckStaticMobilityAndWarn()) return false;
	RootComponent->SetWorldTransform(NewTransform, bSweep, OutSweepHitResult, Teleport);
	return true;
}

void AActor::SetActorScale3D(FVector NewScale3D)
{
	// Unlike the location and rotation setters, this makes no mobility check of its own and
	// reports nothing.
	if (RootComponent) RootComponent->SetWorldScale3D(NewScale3D);
}

void AActor::SetActorRelativeTransform(const FTransform& NewRelativeTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent) RootComponent->SetRelativeTransform(NewRelativeTransform, bSweep, OutSweepHitResult, Teleport);
}

void AActor::SetActorRelativeLocation(FVector NewRelativeLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent) RootComponent->SetRelativeLocation(NewRelativeLocation, bSweep, OutSweepHitResult, Teleport);
}

void AActor::SetActorRelativeRotation(FRotator NewRelativeRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent) RootComponent->SetRelativeRotation(NewRelativeRotation, bSweep, OutSweepHitResult, Teleport);
}

void AActor::AddActorWorldOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent) RootComponent->AddWorldOffset(DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

void AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	if (Parent && RootComponent) RootComponent->AttachToComponent(Parent, AttachmentRules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
	if (RootComponent) RootComponent->DetachFromComponent(DetachmentRules);
}

AActor* AActor::GetAttachParentActor() const
{
	USceneComponent* Parent = RootComponent ? RootComponent->GetAttachParent() : nullptr;
	return Parent ? Parent->GetOwner() : nullptr;
}

void AActor::GetAttachedActors(TArray<AActor*>& OutActors) const
{
	OutActors.Reset();
	for (UActorComponent* Component : OwnedComponents)
	{
		const USceneComponent* Scene = Cast<USceneComponent>(Component);
		if (!Scene) continue;
		for (USceneComponent* Child : Scene->GetAttachChildren())
		{
			AActor* ChildOwner = Child ? Child->GetOwner() : nullptr;
			// A child counts only if it is the root of another actor. This leaves out the actor's
			// own components, and also actors that have merely a lesser component attached here.
			if (ChildOwner && ChildOwner != this && ChildOwner->GetRootComponent() == Child) OutActors.AddUnique(ChildOwner);
		}
	}
}

bool AActor::IsAttachedTo(const AActor* Other) const
{
	if (!Other || !RootComponent) return false;
	// Climbs the whole chain, so indirect attachment counts: with C on B and B on A, C is attached
	// to A.
	for (const USceneComponent* Parent = RootComponent->GetAttachParent(); Parent; Parent = Parent->GetAttachParent())
	{
		if (Parent->GetOwner() == Other) return true;
	}
	return false;
}

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
	if (bHidden == bNewHidden) return;
	bHidden = bNewHidden;
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		// The flag is already changed here, so render state made anew takes up the new visibility.
		if (Component) Component->MarkRenderStateDirty();
	}
}

void AActor::SetActorEnableCollision(bool bNewActorEnableCollision)
{
	if (bActorEnableCollision == bNewActorEnableCollision) return;
	// Changed before the loop, so overlaps are worked out under the new setting.
	bActorEnableCollision = bNewActorEnableCollision;
	for (UActorComponent* Component : OwnedComponents.Array())
	{
		if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component)) Primitive->UpdateOverlaps();
	}
}

UActorComponent* AActor::FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const
{
	// A null class finds nothing, rather than matching every component.
	if (!*ComponentClass) return nullptr;
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component && Component->IsA(*ComponentClass)) return Component;
	}
	return nullptr;
}

void AActor::GetOverlappingActors(TArray<AActor*>& OverlappingActors, TSubclassOf<AActor> ClassFilter) const
{
	OverlappingActors.Reset();
	for (UActorComponent* Component : OwnedComponents)
	{
		const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
		if (!Primitive) continue;
		TArray<AActor*> Found;
		Primitive->GetOverlappingActors(Found, ClassFilter);
		// Several components may overlap the same actor; it is listed once.
		for (AActor* Other : Found) OverlappingActors.AddUnique(Other);
	}
}

void AActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
	for (UActorComponent* Component : OwnedComponents)
	{
		UCameraComponent* Camera = Cast<UCameraComponent>(Component);
		// The first active camera in the set's order decides the view, and the search ends there.
		if (Camera && Camera->IsActive())
		{
			Camera->GetCameraView(DeltaTime, OutResult);
			return;
		}
	}
	// Writes only location and rotation; the other fields of OutResult keep the caller's values.
	GetActorEyesViewPoint(OutResult.Location, OutResult.Rotation);
}

void AActor::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetActorLocation();
	OutRotation = GetActorRotation();
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
	if (!Component) return;
	// An actor usually owns a few components: room for them at the first.
	if (OwnedComponents.Num() == 0) OwnedComponents.Reserve(4);
	bool bAlreadyOwned = false;
	OwnedComponents.Add(Component, &bAlreadyOwned);
	// Adding a component again changes nothing, and it is noted only the first time.
	if (!bAlreadyOwned) StandIn::NoteComponentOwned(*Component);
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
	OwnedComponents.Remove(Component);
	// Keeps the transform methods from reaching a component the actor no longer owns. No other
	// component takes over as root.
	if (Component == RootComponent) RootComponent = nullptr;
}
