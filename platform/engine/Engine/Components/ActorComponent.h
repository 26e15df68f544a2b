#pragma once

// UActorComponent: a part of an actor. Its owner is the actor among its
// outers (made with the actor as outer, or renamed into it). Renamed into
// another actor, the component and the components inside it change owner
// together; they stay registered when the new owner is in the same world.
//
// A component takes part in the world while it is registered:
// RegisterComponent -> OnRegister -> render and physics state created ->
// BeginPlay (at once when the owner is playing, else with the owner's
// BeginPlay) -> TickComponent each frame when its tick is enabled.
// UnregisterComponent undoes the registration (OnUnregister) but keeps the
// component; DestroyComponent also ends its play and marks it for destruction.
//
// Render state: MarkRenderStateDirty asks for the render state (the scene
// proxy of a primitive) to be made again, MarkRenderTransformDirty only for
// its placement to follow the component's; the world does either once, at
// the end of the frame (UWorld::SendAllEndOfFrameUpdates).

#include "CoreUObject.h"
#include "World/EngineTypes.h"
#include "World/TickFunction.h"

class AActor;

UCLASS()
class UActorComponent : public UObject
{
	GENERATED_BODY(UActorComponent, UObject)

public:
	UActorComponent();
	explicit UActorComponent(const FObjectInitializer& ObjectInitializer);
	// A copy (DuplicateObject) keeps the settings and starts unregistered, without owner state.
	UActorComponent(const UActorComponent& Other);
	~UActorComponent() override;

	// Off by default: set bCanEverTick in the constructor to tick.
	FActorComponentTickFunction PrimaryComponentTick;
	TArray<FName> ComponentTags;
	// Components of a spawned actor are registered with it when this is set.
	bool bAutoRegister = true;
	bool bAutoActivate = false;
	// InitializeComponent runs when the owner initialises its components.
	bool bWantsInitializeComponent = false;

	AActor* GetOwner() const { return Owner; }
	template <typename T>
	T* GetOwner() const
	{
		return Cast<T>(GetOwner());
	}
	UWorld* GetWorld() const override;

	// Registers with the owner's world; nothing happens without one, or when
	// the component is registered already or being destroyed.
	void RegisterComponent();
	void RegisterComponentWithWorld(UWorld* InWorld);
	void UnregisterComponent();
	bool IsRegistered() const { return bRegistered; }
	// Unregisters, ends play and marks the component for destruction.
	void DestroyComponent(bool bPromoteChildren = false);

	virtual void OnRegister();
	virtual void OnUnregister();
	// Once per component, before the owner's PostInitializeComponents, when bWantsInitializeComponent is set.
	virtual void InitializeComponent() { bHasBeenInitialized = true; }
	bool HasBeenInitialized() const { return bHasBeenInitialized; }
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction);
	// From DestroyComponent, after play has ended.
	virtual void OnComponentDestroyed(bool bDestroyingHierarchy);
	bool HasBegunPlay() const { return bHasBegunPlay; }

	void SetComponentTickEnabled(bool bEnabled) { PrimaryComponentTick.SetTickFunctionEnable(bEnabled); }
	bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }

	virtual void Activate(bool bReset = false);
	virtual void Deactivate();
	virtual void SetActive(bool bNewActive, bool bReset = false);
	bool IsActive() const { return bIsActive; }

	// Render state.
	void MarkRenderStateDirty();
	void MarkRenderTransformDirty();
	bool IsRenderStateDirty() const { return bRenderStateDirty; }
	// Makes the render state again now, when it exists.
	void RecreateRenderState_Concurrent();
	void DoDeferredRenderUpdates_Concurrent();

	// Physics (collision) state.
	bool IsPhysicsStateCreated() const { return bPhysicsStateCreated; }
	void CreatePhysicsState();
	void DestroyPhysicsState();
	void RecreatePhysicsState();

	void PostInitProperties() override;
	void PostDuplicate(bool bDuplicateForPIE) override;
	// A component marked for destruction by other means leaves the world and its owner.
	void BeginDestroy() override;
	bool Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr, ERenameFlags Flags = REN_None) override;

	// Engine side: the owner's BeginPlay and tick registration.
	void RegisterComponentTickFunctions();
	// The world's frame number when the component was registered.
	uint64 GetRegisteredFrame() const { return RegisteredFrame; }

protected:
	virtual bool ShouldCreateRenderState() const { return false; }
	virtual void CreateRenderState_Concurrent() { bRenderStateCreated = true; }
	virtual void DestroyRenderState_Concurrent() { bRenderStateCreated = false; }
	// Hands the render state the component's new placement; by default the
	// render state is made again.
	virtual void SendRenderTransform_Concurrent() { RecreateRenderState_Concurrent(); }
	virtual bool ShouldCreatePhysicsState() const { return false; }
	virtual void OnCreatePhysicsState() { bPhysicsStateCreated = true; }
	virtual void OnDestroyPhysicsState() { bPhysicsStateCreated = false; }

private:
	bool bHasBeenInitialized = false;
	void FindOwner();
	void ExecuteRegisterEvents();
	void ExecuteUnregisterEvents();

	AActor* Owner = nullptr;
	UWorld* World = nullptr;
	uint64 RegisteredFrame = 0;
	bool bRegistered = false;
	bool bHasBegunPlay = false;
	bool bIsBeingDestroyed = false;
	bool bIsActive = false;
	bool bRenderStateDirty = false;
	bool bRenderTransformDirty = false;
	bool bRenderStateCreated = false;
	bool bPhysicsStateCreated = false;
	// Where the component stands in the world's end-of-frame updates, or
	// INDEX_NONE: kept on the component instead of a set in the world, as
	// marking happens on every move and forgetting on every unregister.
	int32 EndOfFrameUpdateSlot = INDEX_NONE;
	friend class UWorld;
};
