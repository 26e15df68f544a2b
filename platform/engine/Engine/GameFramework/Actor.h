#pragma once

// AActor: an object placed in a world, made of components. Its transform is
// that of its root component.
//
// Life of a spawned actor (UWorld::SpawnActor):
//   constructor (default subobjects) -> owner set -> root placed at the
//   spawn transform -> every owned component registered -> PostActorCreated
//   -> PostInitializeComponents -> (the actor is now initialised) ->
//   BeginPlay (at once when the world has begun play, else with the world's
//   BeginPlay) -> Tick each frame -> EndPlay -> Destroyed.
// BeginPlay of the actor runs the BeginPlay of its registered components
// after its own code, when the actor's BeginPlay reaches AActor::BeginPlay.

#include "CoreUObject.h"
#include "GameFramework/CameraTypes.h"
#include "World/EngineTypes.h"
#include "World/HitResult.h"
#include "World/TickFunction.h"

class AActor;
class APawn;
class APlayerController;
class UActorComponent;
class UInputComponent;
class UPrimitiveComponent;
class USceneComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FActorBeginOverlapSignature, AActor*, OverlappedActor, AActor*, OtherActor);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FActorEndOverlapSignature, AActor*, OverlappedActor, AActor*, OtherActor);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FActorDestroyedSignature, AActor*, DestroyedActor);

UCLASS()
class AActor : public UObject
{
	GENERATED_BODY(AActor, UObject)

public:
	AActor();
	explicit AActor(const FObjectInitializer& ObjectInitializer);
	AActor(const AActor&) = delete;
	~AActor() override;

	// Off by default: set bCanEverTick in the constructor to tick.
	FActorTickFunction PrimaryActorTick;
	TArray<FName> Tags;
	// Hidden in game: the components of a hidden actor are not drawn.
	bool bHidden = false;
	// The input component of an actor that takes input (pawns, controllers).
	UInputComponent* InputComponent = nullptr;

	FActorBeginOverlapSignature OnActorBeginOverlap;
	FActorEndOverlapSignature OnActorEndOverlap;
	FActorDestroyedSignature OnDestroyed;

	// Engine notifications, in the order of an actor's life (see the top).
	virtual void PostActorCreated() {}
	virtual void PreInitializeComponents() {}
	virtual void PostInitializeComponents() {}
	virtual void BeginPlay();
	virtual void Tick(float DeltaSeconds);
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction);
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void Destroyed();
	virtual void NotifyActorBeginOverlap(AActor* OtherActor);
	virtual void NotifyActorEndOverlap(AActor* OtherActor);

	// Ends play, unregisters the components and marks the actor and
	// everything inside it for destruction. Attached actors are detached,
	// keeping their world transform. False when it was already destroyed.
	bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	bool IsPendingKillPending() const { return bActorIsBeingDestroyed || IsPendingKill(); }
	bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
	// True while BeginPlay runs.
	bool IsActorBeginningPlay() const { return bActorBeginningPlay; }
	// True once spawning has finished (after PostInitializeComponents).
	bool IsActorInitialized() const { return bActorInitialized; }

	UWorld* GetWorld() const override;
	AActor* GetOwner() const;
	void SetOwner(AActor* NewOwner);
	bool ActorHasTag(FName Tag) const { return Tags.Contains(Tag); }

	// Root component and transform.
	USceneComponent* GetRootComponent() const { return RootComponent; }
	// False for a component that belongs to another actor.
	bool SetRootComponent(USceneComponent* NewRootComponent);
	FTransform GetActorTransform() const;
	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FVector GetActorScale3D() const;
	// The setters move the root component; they return false (and change
	// nothing) without a root component or when it may not move.
	bool SetActorLocation(
		const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(FRotator NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	bool SetActorTransform(
		const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(FVector NewScale3D);
	// Moves the actor there at once (a teleport, no sweep). The stand-in makes
	// no encroachment checks, so bIsATest and bNoCheck change nothing; false
	// without a movable root.
	virtual bool TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, bool bIsATest = false, bool bNoCheck = false);
	// Relative to the parent the root is attached to (world when unattached).
	void SetActorRelativeTransform(const FTransform& NewRelativeTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetActorRelativeLocation(
		FVector NewRelativeLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorRelativeRotation(
		FRotator NewRelativeRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorWorldOffset(
		FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// Attachment of the root component to a component.
	void AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
	AActor* GetAttachParentActor() const;
	// Actors whose root is attached (directly) to a component of this actor.
	void GetAttachedActors(TArray<AActor*>& OutActors) const;
	// True when this actor's root hangs, at any depth, below a component of Other.
	bool IsAttachedTo(const AActor* Other) const;

	// Hides (or shows) every component of the actor in game.
	void SetActorHiddenInGame(bool bNewHidden);
	bool IsHidden() const { return bHidden; }
	void SetActorEnableCollision(bool bNewActorEnableCollision);
	bool GetActorEnableCollision() const { return bActorEnableCollision; }
	void SetActorTickEnabled(bool bEnabled) { PrimaryActorTick.SetTickFunctionEnable(bEnabled); }

	// Components: those whose owner this actor is, in the order they were made.
	const TSet<UActorComponent*>& GetComponents() const { return OwnedComponents; }
	UActorComponent* FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const;
	template <typename T>
	T* FindComponentByClass() const
	{
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Typed = Cast<T>(Component)) return Typed;
		}
		return nullptr;
	}
	template <typename T>
	void GetComponents(TArray<T*>& OutComponents) const
	{
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Typed = Cast<T>(Component)) OutComponents.Add(Typed);
		}
	}
	void RegisterAllComponents();
	void UnregisterAllComponents();

	void GetOverlappingActors(TArray<AActor*>& OverlappingActors, TSubclassOf<AActor> ClassFilter = nullptr) const;

	// The view seen through this actor: its first active camera component,
	// else its eyes.
	virtual void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult);
	virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	// Kept by the components themselves (registration, Rename, destruction).
	void AddOwnedComponent(UActorComponent* Component);
	void RemoveOwnedComponent(UActorComponent* Component);

	// Finishes a spawn made with bDeferConstruction (see UWorld::SpawnActor).
	void FinishSpawning(const FTransform& SpawnTransform);

	// Engine side of spawning and play (UWorld).
	void DispatchBeginPlay();
	void RouteEndPlay(const EEndPlayReason::Type EndPlayReason);
	void InitializeForPlay();

private:
	friend class UWorld;

	USceneComponent* RootComponent = nullptr;
	TSet<UActorComponent*> OwnedComponents;
	TWeakObjectPtr<AActor> Owner;
	bool bActorHasBegunPlay = false;
	bool bActorBeginningPlay = false;
	bool bActorIsBeingDestroyed = false;
	bool bActorInitialized = false;
	bool bActorEnableCollision = true;
	bool bActorEndedPlay = false;
};
