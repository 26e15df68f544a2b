#pragma once

#include "HAL/LargeTableAllocator.h"

#include <absl/container/flat_hash_set.h>

#include <atomic>
#include <memory>

// UWorld: the actors of one level, their frame and the queries on them.
//
// - SpawnActor (see AActor for the order of an actor's set-up) and
//   DestroyActor; TActorIterator (World/EngineUtils.h) walks the actors in
//   spawn order.
// - BeginPlay: the game mode's StartPlay begins play for every actor in
//   spawn order (AGameStateBase::HandleBeginPlay). Actors spawned later
//   begin play at once.
// - Tick(dt), deterministic: the clock advances by dt; then each tick group
//   in order (TG_PrePhysics ... TG_PostPhysics), actors in spawn order, each
//   actor's tick before its components' (in the order they were made); then
//   the timers (FTimerManager) fire; then TG_PostUpdateWork and later
//   groups; last, the end-of-frame updates: render states marked dirty are
//   made again, the scene is drawn (the draw record, GetLastFrameDraws) and
//   the HUDs draw. Actors and components spawned during a frame tick from
//   the next one.
// - Line traces against the collision of every registered primitive (see
//   UPrimitiveComponent for shapes and triangles); a spatial index over the
//   primitives (FWorldQueryIndex) finds those a trace or overlap may meet.

#include "CoreUObject.h"
#include "World/ActorSpawnParameters.h"
#include "Components/CollisionShape.h"
#include "World/CollisionQueryParams.h"
#include "World/EngineTypes.h"
#include "World/HitResult.h"
#include "World/TimerManager.h"
#include "World/Url.h"
#include "Rendering/SceneCullingTable.h"
#include "World/WorldQueryIndex.h"

class AActor;
class FMeshElementCollector;
class FTickLists;
class AGameModeBase;
class AGameStateBase;
class APlayerController;
class UActorComponent;
class UPrimitiveComponent;

UCLASS()
class UWorld : public UObject
{
	GENERATED_BODY(UWorld, UObject)

public:
	UWorld();
	~UWorld() override;

	UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
	bool IsGameWorld() const { return true; }
	// The level's name without its path ("BasicLevel").
	FString GetMapName() const;
	const FURL& GetURL() const { return URL; }

	// Spawning. Null for a null or abstract class, or one that is no actor.
	AActor* SpawnActor(UClass* Class, const FVector* Location = nullptr, const FRotator* Rotation = nullptr,
		const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	template <typename T>
	T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), nullptr, nullptr, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, nullptr, nullptr, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(
		UClass* Class, const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Location, &Rotation, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	template <typename T>
	T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr)
	{
		FActorSpawnParameters Parameters;
		Parameters.Owner = Owner;
		Parameters.bDeferConstruction = true;
		return Cast<T>(SpawnActor(Class, &Transform, Parameters));
	}
	// See AActor::Destroy.
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);

	// The living actors in spawn order.
	const TArray<AActor*>& GetActors() const { return Actors; }

	// Game framework.
	AGameModeBase* GetAuthGameMode() const { return GameMode; }
	template <typename T>
	T* GetAuthGameMode() const
	{
		return Cast<T>(GetAuthGameMode());
	}
	AGameStateBase* GetGameState() const { return GameState; }
	template <typename T>
	T* GetGameState() const
	{
		return Cast<T>(GetGameState());
	}
	void SetGameState(AGameStateBase* NewGameState) { GameState = NewGameState; }
	// Spawns the game mode of the world's level (its project setting, see
	// UGameMapsSettings) and runs its InitGame with the URL's options.
	bool SetGameMode(const FURL& InURL);
	APlayerController* GetFirstPlayerController() const;
	template <typename T>
	T* GetFirstPlayerController() const
	{
		return Cast<T>(GetFirstPlayerController());
	}
	// Player controllers in the order they joined.
	TArray<APlayerController*> GetPlayerControllers() const;
	int32 GetNumPlayerControllers() const;
	void AddController(APlayerController* Controller);
	void RemoveController(APlayerController* Controller);

	// The world's gravity along Z (the engine's default).
	float GetGravityZ() const { return -980.0f; }

	// Time.
	FTimerManager& GetTimerManager() const { return *TimerManager; }
	float GetTimeSeconds() const { return static_cast<float>(TimeSeconds); }
	float GetRealTimeSeconds() const { return static_cast<float>(TimeSeconds); }
	float GetUnpausedTimeSeconds() const { return static_cast<float>(TimeSeconds); }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	uint64 GetFrameNumber() const { return FrameNumber; }

	// Play.
	bool HasBegunPlay() const { return bBegunPlay; }
	bool AreActorsInitialized() const { return bActorsInitialized; }
	// Runs the initialisation of every actor spawned before it (the level's
	// actors and the game mode): PreInitializeComponents and PostInitializeComponents.
	void InitializeActorsForPlay(const FURL& InURL);
	// Starts play through the game mode (StartPlay), or directly without one.
	void BeginPlay();
	// From AGameStateBase::HandleBeginPlay: every actor begins play.
	void DispatchBeginPlayToActors();
	// Ends play for every actor (EndPlay with Reason), destroys them and clears the world.
	void EndPlayAndCleanup(EEndPlayReason::Type Reason);
	void Tick(ELevelTick TickType, float DeltaSeconds);
	void Tick(float DeltaSeconds) { Tick(LEVELTICK_All, DeltaSeconds); }

	// Line traces (see the top). OutHit holds the nearest blocking hit.
	// A segment that is not finite, or past WorldQueryLimits::MaxCoordinate,
	// meets nothing; so does a primitive whose bounds are.
	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
		const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
		const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
		const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	// Every hit up to and including the first blocking one, nearest first
	// (components that only overlap the channel are the non-blocking hits).
	bool LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
		const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
		const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;

	// Sweeps of a shape without extent (a point, or a sphere of radius 0):
	// they meet what the line trace on that channel meets. Wider shapes are
	// not swept by the stand-in: they report an error and no hit.
	bool SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
		const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
		const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;

	// Asks for a garbage collection: the engine loop frees the objects marked
	// for destruction after this frame (UEngine::Tick). Requests are counted.
	void ForceGarbageCollection(bool bFullPurge = false);
	bool IsGarbageCollectionRequested() const { return bGarbageCollectionRequested; }
	// Takes the pending request (the engine loop calls it once a frame).
	bool ConsumeGarbageCollectionRequest();
	int32 GetGarbageCollectionRequests() const { return GarbageCollectionRequests; }

	// The navigation data of the level; null without (the default).
	class UNavigationSystem* GetNavigationSystem() const { return NavigationSystem; }
	void SetNavigationSystem(class UNavigationSystem* InNavigationSystem) { NavigationSystem = InNavigationSystem; }

	// Registered primitives with collision, in registration order (traces and overlaps use them).
	const TArray<UPrimitiveComponent*>& GetScenePrimitives() const;
	void AddScenePrimitive(UPrimitiveComponent* Primitive);
	void RemoveScenePrimitive(UPrimitiveComponent* Primitive);
	// The scene primitives whose bounding spheres may touch that of Of (a
	// superset of those that do, Of itself included when listed), in the
	// order of GetScenePrimitives: what an overlap test needs to look at.
	// None when Of's bounds are not finite or past what a query takes.
	void GetOverlapCandidates(const UPrimitiveComponent* Of, TArray<UPrimitiveComponent*>& OutCandidates) const;
	// Of those, the ones that can overlap Of by their responses alone: when Of
	// answers no channel with Overlap, only those that answer some.
	void GetOverlapPartnerCandidates(const UPrimitiveComponent* Of, TArray<UPrimitiveComponent*>& OutCandidates) const;
	// Whether that finds any.
	bool HasOverlapPartnerCandidates(const UPrimitiveComponent* Of) const;
	// Whether some scene primitive answers a channel with Overlap: without one no overlap can begin.
	bool AnyPrimitiveAnswersOverlap() const;
	// A scene primitive's proxy was made, released or moved (frame culling follows).
	void NoteSceneProxyChanged(const UPrimitiveComponent* Primitive);
	// Its proxy, otherwise as it was, took a new placement.
	void NoteSceneProxyMoved(const UPrimitiveComponent* Primitive);
	// A primitive's bounds, or whether it answers overlaps, changed (the overlap broad phase follows).
	void NotePrimitiveBoundsChanged(const UPrimitiveComponent* Primitive);

	// End-of-frame work.
	void MarkComponentForNeededEndOfFrameUpdate(UActorComponent* Component);
	void ForgetEndOfFrameUpdate(UActorComponent* Component);
	void SendAllEndOfFrameUpdates();
	// Draws the scene proxies of the registered primitives for one view (the
	// first player's camera, else the world origin looking along +X) on the
	// render thread; Tick does it at the end of every frame.
	void DrawFrame();
	// The draws of the last frame, per view, with the proxies they came from.
	// With threaded rendering, flush the render commands before reading it.
	// Null before the first frame. A record still held when the next frame
	// is drawn stays as it was; one nobody holds is reused for that frame.
	TSharedPtr<const FMeshElementCollector, ESPMode::ThreadSafe> GetLastFrameDraws() const { return LastFrameDraws; }
	// The kept render scene brought up to what the primitives hold and culled
	// for Culling's views: into OutEntries the entries seen, in the order of
	// the primitives; the scene they index is returned (valid until the
	// primitives next change). Its RecordDraws gives their draws: kept ones
	// where proxies are drawn on this thread (no render thread), else what
	// the proxies give when asked. Frames and pictures both cull through it.
	const FSceneCullingTable& CullKeptScene(const class FFrameCulling& Culling, TArray<int32>& OutEntries) const;

	// The registered tick functions in frame order (see World/TickLists.h).
	FTickLists& GetTickLists() const { return *TickLists; }

	// Engine side: actors report their spawn and destruction.
	void AddActorToList(AActor* Actor);
	void RemoveActorFromList(AActor* Actor);

	void BeginDestroy() override;

private:
	void CloseUpScenePrimitives() const;
	// Before the kept render scene changes: a record of an earlier frame that
	// someone holds copies the kept draws it refers to.
	void KeepLastFrameDrawsAsTheyAre() const;
	// Whether Primitive is in ScenePrimitives where it noted it is.
	bool IsListedScenePrimitive(const UPrimitiveComponent* Primitive) const;
	template <typename Predicate>
	bool TraceNearest(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionQueryParams& Params, Predicate Accept) const;
	void TickGroup(ETickingGroup Group, float DeltaSeconds, uint64 LastTickingActor);

	// The ordered lists keep registration order; the sets beside them answer
	// "already listed?" without a scan, so a scene of many nodes loads in
	// linear time; they are flat tables (no node per entry) and never
	// iterated, so their order cannot leak into results.
	TArray<AActor*> Actors;
	absl::flat_hash_set<const AActor*, absl::Hash<const AActor*>, std::equal_to<const AActor*>, StandIn::TLargeTableAllocator<const AActor*>>
		ActorSet;
	TArray<TWeakObjectPtr<APlayerController>> PlayerControllers;
	// Removal leaves a null in the list (a mesh re-registers its collision
	// on every geometry change); the list closes up when it is next read.
	// Each primitive notes its position in it (UPrimitiveComponent::ScenePrimitiveSlot).
	mutable TArray<UPrimitiveComponent*> ScenePrimitives;
	mutable int32 RemovedScenePrimitives = 0;
	// Slot for slot beside ScenePrimitives.
	mutable FSceneCullingTable SceneCulling;
	// The frame's, kept for the next one's.
	TArray<int32> SeenEntries;
	FWorldQueryIndex QueryIndex;
	// Each component once (it carries a flag while listed).
	TArray<TWeakObjectPtr<UActorComponent>> EndOfFrameUpdates;
	AGameModeBase* GameMode = nullptr;
	AGameStateBase* GameState = nullptr;
	std::unique_ptr<FTimerManager> TimerManager;
	std::unique_ptr<FTickLists> TickLists;
	// Reused for the next frame when nobody else holds it and the command
	// that wrote it said so through LastFrameDrawn (released after its
	// writes, acquired before the record is written again).
	TSharedPtr<FMeshElementCollector, ESPMode::ThreadSafe> LastFrameDraws;
	std::shared_ptr<std::atomic<bool>> LastFrameDrawn;
	FURL URL;
	double TimeSeconds = 0.0;
	float DeltaTimeSeconds = 0.0f;
	uint64 FrameNumber = 0;
	bool bBegunPlay = false;
	bool bActorsInitialized = false;
	bool bInTick = false;
	bool bGarbageCollectionRequested = false;
	int32 GarbageCollectionRequests = 0;
	UPROPERTY()
	class UNavigationSystem* NavigationSystem = nullptr;
};
