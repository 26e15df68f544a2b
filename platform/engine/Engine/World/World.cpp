#include "World/World.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/HUD.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/RenderingThread.h"
#include "Rendering/ViewCulling.h"
#include "World/GameMapsSettings.h"
#include "World/TickLists.h"
#include "World/WorldDelegates.h"

#include <algorithm>
#include <atomic>
#include <limits>

DEFINE_UCLASS(UWorld)

TMulticastDelegate<void(UWorld*)>& FWorldDelegates::OnWorldEndFrame()
{
	static TMulticastDelegate<void(UWorld*)> Delegate;
	return Delegate;
}

TMulticastDelegate<void(UWorld*)>& FWorldDelegates::OnWorldCleanup()
{
	static TMulticastDelegate<void(UWorld*)> Delegate;
	return Delegate;
}

UWorld::UWorld() : TimerManager(std::make_unique<FTimerManager>()), TickLists(std::make_unique<FTickLists>())
{
}

UWorld::~UWorld()
{
	KeepLastFrameDrawsAsTheyAre();
}

FString UWorld::GetMapName() const
{
	return URL.Map.IsEmpty() ? GetName() : FPaths::GetBaseFilename(URL.Map);
}

AActor* UWorld::SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation, const FActorSpawnParameters& SpawnParameters)
{
	FTransform Transform;
	if (Location) Transform.SetTranslation(*Location);
	if (Rotation) Transform.SetRotation(Rotation->Quaternion());
	return SpawnActor(Class, &Transform, SpawnParameters);
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters)
{
	if (!Class || Class->IsAbstract() || !Class->IsChildOf(AActor::StaticClass()) || IsPendingKill()) return nullptr;
	ensureMsgf(!SpawnParameters.Template, TEXT("spawning from a template actor is not supported; the class defaults are used"));
	AActor* Actor = static_cast<AActor*>(StandIn::ConstructObject(Class, this, SpawnParameters.Name, SpawnParameters.ObjectFlags));
	if (!Actor) return nullptr;
	AddActorToList(Actor);
	if (SpawnParameters.Owner) Actor->SetOwner(SpawnParameters.Owner);
	if (!SpawnParameters.bDeferConstruction) Actor->FinishSpawning(Transform ? *Transform : FTransform::Identity);
	return Actor;
}

bool UWorld::DestroyActor(AActor* Actor, bool /*bNetForce*/, bool /*bShouldModifyLevel*/)
{
	if (!Actor || Actor->bActorIsBeingDestroyed || Actor->IsPendingKill()) return false;
	Actor->bActorIsBeingDestroyed = true;
	if (Actor->HasActorBegunPlay() || Actor->IsActorBeginningPlay()) Actor->RouteEndPlay(EEndPlayReason::Destroyed);
	Actor->Destroyed();

	// Actors hanging below this one stay where they are in the world.
	TArray<AActor*> Attached;
	Actor->GetAttachedActors(Attached);
	for (AActor* Child : Attached)
	{
		if (IsValid(Child)) Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	}
	Actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	Actor->UnregisterAllComponents();
	RemoveActorFromList(Actor);
	Actor->MarkPendingKill();
	return true;
}

void UWorld::AddActorToList(AActor* Actor)
{
	if (!Actor || !ActorSet.insert(Actor).second) return;
	Actors.Add(Actor);
	Actor->PrimaryActorTick.Order = FTickOrder{TickLists->NextActorOrder(), 0};
}

void UWorld::RemoveActorFromList(AActor* Actor)
{
	if (ActorSet.erase(Actor)) Actors.Remove(Actor);
	if (Actor == GameMode) GameMode = nullptr;
	if (Actor == GameState) GameState = nullptr;
	if (APlayerController* Controller = Cast<APlayerController>(Actor)) RemoveController(Controller);
}

bool UWorld::SetGameMode(const FURL& InURL)
{
	URL = InURL;
	if (GameMode) return true;
	UClass* ModeClass = UGameMapsSettings::GetGameModeForMapName(URL.Map);
	if (!ModeClass) ModeClass = AGameModeBase::StaticClass();
	GameMode = Cast<AGameModeBase>(SpawnActor(ModeClass));
	if (!GameMode) return false;
	FString ErrorMessage;
	GameMode->InitGame(FPaths::GetBaseFilename(URL.Map), URL.OptionsString(), ErrorMessage);
	return ErrorMessage.IsEmpty();
}

APlayerController* UWorld::GetFirstPlayerController() const
{
	for (const TWeakObjectPtr<APlayerController>& Controller : PlayerControllers)
	{
		if (APlayerController* Live = Controller.Get()) return Live;
	}
	return nullptr;
}

TArray<APlayerController*> UWorld::GetPlayerControllers() const
{
	TArray<APlayerController*> Result;
	for (const TWeakObjectPtr<APlayerController>& Controller : PlayerControllers)
	{
		if (APlayerController* Live = Controller.Get()) Result.Add(Live);
	}
	return Result;
}

int32 UWorld::GetNumPlayerControllers() const
{
	return GetPlayerControllers().Num();
}

void UWorld::AddController(APlayerController* Controller)
{
	if (Controller && !PlayerControllers.Contains(TWeakObjectPtr<APlayerController>(Controller))) PlayerControllers.Add(Controller);
}

void UWorld::RemoveController(APlayerController* Controller)
{
	PlayerControllers.RemoveAll(
		[Controller](const TWeakObjectPtr<APlayerController>& Entry) { return !Entry.IsValid() || Entry.Get() == Controller; });
}

void UWorld::InitializeActorsForPlay(const FURL& InURL)
{
	URL = InURL;
	if (bActorsInitialized) return;
	bActorsInitialized = true;
	for (AActor* Actor : TArray<AActor*>(Actors))
	{
		if (IsValid(Actor) && !Actor->IsActorInitialized()) Actor->InitializeForPlay();
	}
}

void UWorld::BeginPlay()
{
	if (bBegunPlay) return;
	if (!bActorsInitialized) InitializeActorsForPlay(URL);
	if (GameMode) GameMode->StartPlay();
	// A game mode that does not start play still leaves a playing world.
	if (!bBegunPlay) DispatchBeginPlayToActors();
}

void UWorld::DispatchBeginPlayToActors()
{
	if (bBegunPlay) return;
	bBegunPlay = true;
	for (AActor* Actor : TArray<AActor*>(Actors))
	{
		if (IsValid(Actor) && !Actor->IsPendingKillPending() && !Actor->HasActorBegunPlay()) Actor->DispatchBeginPlay();
	}
}

void UWorld::EndPlayAndCleanup(EEndPlayReason::Type Reason)
{
	FWorldDelegates::OnWorldCleanup().Broadcast(this);
	const TArray<AActor*> Snapshot = Actors;
	for (AActor* Actor : Snapshot)
	{
		if (IsValid(Actor) && (Actor->HasActorBegunPlay() || Actor->IsActorBeginningPlay())) Actor->RouteEndPlay(Reason);
	}
	// Every list goes at once, before the components unregister, so that
	// tearing down a large level does not search the lists once per component.
	Actors.Reset();
	ActorSet.clear();
	PlayerControllers.Reset();
	for (UPrimitiveComponent* Primitive : ScenePrimitives)
	{
		if (Primitive) Primitive->ScenePrimitiveSlot = INDEX_NONE;
	}
	ScenePrimitives.Reset();
	KeepLastFrameDrawsAsTheyAre();
	SceneCulling.Reset();
	RemovedScenePrimitives = 0;
	QueryIndex.Reset();
	TickLists->Reset();
	for (const TWeakObjectPtr<UActorComponent>& Entry : EndOfFrameUpdates)
	{
		if (UActorComponent* Component = Entry.Get()) Component->EndOfFrameUpdateSlot = INDEX_NONE;
	}
	EndOfFrameUpdates.Reset();
	// Every actor is marked first: a component that goes then lets go of
	// children that go too instead of placing them in the world, which would
	// move each subtree once per ancestor (quadratic in a deep hierarchy).
	for (AActor* Actor : Snapshot)
	{
		if (IsValid(Actor)) Actor->bActorIsBeingDestroyed = true;
	}
	for (AActor* Actor : Snapshot)
	{
		if (!IsValid(Actor)) continue;
		Actor->UnregisterAllComponents();
		Actor->MarkPendingKill();
	}
	GameMode = nullptr;
	GameState = nullptr;
	TimerManager = std::make_unique<FTimerManager>();
	bBegunPlay = false;
}

void UWorld::BeginDestroy()
{
	if (Actors.Num() > 0) EndPlayAndCleanup(EEndPlayReason::Quit);
	Super::BeginDestroy();
}

void UWorld::TickGroup(ETickingGroup Group, float DeltaSeconds, uint64 LastTickingActor)
{
	TickLists->RunGroup(Group, DeltaSeconds, LastTickingActor, bInTick, FrameNumber);
}

void UWorld::Tick(ELevelTick /*TickType*/, float DeltaSeconds)
{
	if (bInTick) return;
	bInTick = true;
	++FrameNumber;
	DeltaTimeSeconds = DeltaSeconds;
	TimeSeconds += DeltaSeconds;

	// Actors spawned from here on tick from the next frame.
	const uint64 Ticking = TickLists->GetLastActorOrder();
	for (ETickingGroup Group : {TG_PrePhysics, TG_StartPhysics, TG_DuringPhysics, TG_EndPhysics, TG_PostPhysics})
	{
		TickGroup(Group, DeltaSeconds, Ticking);
	}
	TimerManager->Tick(DeltaSeconds);
	for (ETickingGroup Group : {TG_PostUpdateWork, TG_LastDemotable}) TickGroup(Group, DeltaSeconds, Ticking);

	SendAllEndOfFrameUpdates();
	DrawFrame();
	for (APlayerController* Controller : GetPlayerControllers())
	{
		if (AHUD* HUD = Controller->GetHUD()) HUD->PostRender();
	}
	FWorldDelegates::OnWorldEndFrame().Broadcast(this);
	bInTick = false;
}

void UWorld::AddScenePrimitive(UPrimitiveComponent* Primitive)
{
	if (!Primitive || IsListedScenePrimitive(Primitive)) return;
	Primitive->ScenePrimitiveSlot = ScenePrimitives.Add(Primitive);
	SceneCulling.Add(IsValid(Primitive) ? Primitive->SceneProxy : nullptr);
	QueryIndex.Add(Primitive);
}

void UWorld::RemoveScenePrimitive(UPrimitiveComponent* Primitive)
{
	if (!Primitive || !IsListedScenePrimitive(Primitive)) return;
	ScenePrimitives[Primitive->ScenePrimitiveSlot] = nullptr;
	SceneCulling.Set(Primitive->ScenePrimitiveSlot, nullptr);
	Primitive->ScenePrimitiveSlot = INDEX_NONE;
	QueryIndex.Remove(Primitive);
	++RemovedScenePrimitives;
	// Many holes: close up now, so the list stays within twice its live size.
	if (RemovedScenePrimitives > 64 && RemovedScenePrimitives > ScenePrimitives.Num() / 2) CloseUpScenePrimitives();
}

void UWorld::CloseUpScenePrimitives() const
{
	if (RemovedScenePrimitives == 0) return;
	int32 Next = 0;
	for (int32 Index = 0; Index < ScenePrimitives.Num(); ++Index)
	{
		UPrimitiveComponent* Primitive = ScenePrimitives[Index];
		if (!Primitive) continue;
		ScenePrimitives[Next] = Primitive;
		SceneCulling.Move(Index, Next);
		Primitive->ScenePrimitiveSlot = Next;
		++Next;
	}
	ScenePrimitives.SetNum(Next);
	SceneCulling.SetNum(Next);
	RemovedScenePrimitives = 0;
}

const TArray<UPrimitiveComponent*>& UWorld::GetScenePrimitives() const
{
	CloseUpScenePrimitives();
	return ScenePrimitives;
}

bool UWorld::IsListedScenePrimitive(const UPrimitiveComponent* Primitive) const
{
	// A slot may be left from another world's list.
	const int32 Slot = Primitive->ScenePrimitiveSlot;
	return Slot >= 0 && Slot < ScenePrimitives.Num() && ScenePrimitives[Slot] == Primitive;
}

void UWorld::NoteSceneProxyChanged(const UPrimitiveComponent* Primitive)
{
	if (!IsListedScenePrimitive(Primitive)) return;
	const int32 Slot = Primitive->ScenePrimitiveSlot;
	// A primitive is marked for destruction only on its way through
	// BeginDestroy, which releases its proxy: with none kept for one so
	// marked, culling need not read the primitive to pass it by.
	SceneCulling.Set(Slot, IsValid(Primitive) ? Primitive->SceneProxy : nullptr);
}

void UWorld::NoteSceneProxyMoved(const UPrimitiveComponent* Primitive)
{
	if (!IsListedScenePrimitive(Primitive)) return;
	if (!IsValid(Primitive))
	{
		NoteSceneProxyChanged(Primitive);
		return;
	}
	SceneCulling.SetMoved(Primitive->ScenePrimitiveSlot, Primitive->SceneProxy);
}

void UWorld::NotePrimitiveBoundsChanged(const UPrimitiveComponent* Primitive)
{
	QueryIndex.NoteMoved(Primitive);
}

void UWorld::GetOverlapCandidates(const UPrimitiveComponent* Of, TArray<UPrimitiveComponent*>& OutCandidates) const
{
	OutCandidates.Reset();
	if (!Of) return;
	std::vector<UPrimitiveComponent*> Found;
	QueryIndex.GetTouching(Of->Bounds, Found);
	OutCandidates.Append(Found.data(), static_cast<int32>(Found.size()));
}

bool UWorld::AnyPrimitiveAnswersOverlap() const
{
	return QueryIndex.AnyAnswersOverlap();
}

void UWorld::GetOverlapPartnerCandidates(const UPrimitiveComponent* Of, TArray<UPrimitiveComponent*>& OutCandidates) const
{
	if (!Of || Of->AnswersOverlap())
	{
		GetOverlapCandidates(Of, OutCandidates);
		return;
	}
	OutCandidates.Reset();
	std::vector<UPrimitiveComponent*> Found;
	QueryIndex.GetTouchingOverlapAnswerers(Of->Bounds, Found);
	OutCandidates.Append(Found.data(), static_cast<int32>(Found.size()));
}

bool UWorld::HasOverlapPartnerCandidates(const UPrimitiveComponent* Of) const
{
	if (!Of) return false;
	return Of->AnswersOverlap() ? QueryIndex.AnyTouching(Of->Bounds) : QueryIndex.AnyTouchingOverlapAnswerer(Of->Bounds);
}

void UWorld::MarkComponentForNeededEndOfFrameUpdate(UActorComponent* Component)
{
	if (!Component || Component->EndOfFrameUpdateSlot != INDEX_NONE) return;
	Component->EndOfFrameUpdateSlot = EndOfFrameUpdates.Add(TWeakObjectPtr<UActorComponent>(Component));
}

void UWorld::ForgetEndOfFrameUpdate(UActorComponent* Component)
{
	if (!Component || Component->EndOfFrameUpdateSlot == INDEX_NONE) return;
	// A hole, not a removal: unregistering a whole large scene before its
	// first frame would otherwise shift the list once per component.
	EndOfFrameUpdates[Component->EndOfFrameUpdateSlot].Reset();
	Component->EndOfFrameUpdateSlot = INDEX_NONE;
}

void UWorld::SendAllEndOfFrameUpdates()
{
	// All taken off the list first: an update may mark any of them again.
	std::vector<UActorComponent*> Pending;
	Pending.reserve(EndOfFrameUpdates.Num());
	for (const TWeakObjectPtr<UActorComponent>& Entry : EndOfFrameUpdates)
	{
		if (UActorComponent* Component = Entry.Get())
		{
			Component->EndOfFrameUpdateSlot = INDEX_NONE;
			Pending.push_back(Component);
		}
	}
	EndOfFrameUpdates.Reset();
	// Looked up once (the first frame of a large scene lists every mesh): no
	// collection runs before the updates are done, so a component an earlier
	// update destroyed is still there to be told apart.
	for (UActorComponent* Component : Pending)
	{
		if (IsValid(Component)) Component->DoDeferredRenderUpdates_Concurrent();
	}
}

void UWorld::DrawFrame()
{
	// The view and the proxies travel with the command, which runs where proxies may be read.
	struct FFrame
	{
		FSceneView View;
		FSceneViewFamily Family;
		TArray<const FPrimitiveSceneProxy*> Proxies;
	};
	auto Frame = std::make_shared<FFrame>();
	Frame->View.Family = &Frame->Family;
	const APlayerController* Controller = GetFirstPlayerController();
	const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
	if (Camera)
	{
		Frame->View.ViewLocation = Camera->GetCameraLocation();
		Frame->View.ViewRotation = Camera->GetCameraRotation();
	}
	Frame->Family.Views.Add(&Frame->View);
	// The last frame's command is done (what it wrote is seen here) and
	// only the world holds the record: it is written again, and refers to
	// no kept draw from here on.
	const bool bReuseRecord = LastFrameDraws.IsValid() && LastFrameDrawn->load(std::memory_order_acquire) && LastFrameDraws.IsUnique();
	if (bReuseRecord) LastFrameDraws->Reset(1, Frame->Family.GetFeatureLevel());
	const FSceneCullingTable& Table = CullKeptScene(FFrameCulling::ForPlayerCamera(Camera), SeenEntries);
	const bool bKeepDraws = Table.AreDrawsKept();
	if (!bKeepDraws)
	{
		Frame->Proxies.Reserve(SeenEntries.Num());
		for (const int32 Entry : SeenEntries) Frame->Proxies.Add(Table.GetEntryProxy(Entry));
	}
	if (!bReuseRecord)
	{
		// No longer the world's: whoever holds it keeps it as it is now.
		KeepLastFrameDrawsAsTheyAre();
		LastFrameDraws = MakeShared<FMeshElementCollector, ESPMode::ThreadSafe>(1, Frame->Family.GetFeatureLevel());
		LastFrameDrawn = std::make_shared<std::atomic<bool>>();
	}
	LastFrameDrawn->store(false, std::memory_order_relaxed);
	TSharedPtr<FMeshElementCollector, ESPMode::ThreadSafe> Draws = LastFrameDraws;
	if (bKeepDraws)
	{
		// The command runs at once, here: it records from the table as it is now.
		const TArray<int32>& Seen = SeenEntries;
		ENQUEUE_RENDER_COMMAND(DrawSceneFrame)
		([Frame, Draws, &Table, &Seen, Drawn = LastFrameDrawn]() {
			Table.RecordDraws(Seen, Frame->Family, *Draws);
			Drawn->store(true, std::memory_order_release);
		});
		return;
	}
	ENQUEUE_RENDER_COMMAND(DrawSceneFrame)
	([Frame, Draws, Drawn = LastFrameDrawn]() {
		StandIn::GatherDynamicMeshElements(Frame->Proxies, Frame->Family, *Draws);
		Drawn->store(true, std::memory_order_release);
	});
}

const FSceneCullingTable& UWorld::CullKeptScene(const FFrameCulling& Culling, TArray<int32>& OutEntries) const
{
	// Kept draws are made and read where proxies are drawn: here, unless a render thread draws them.
	const bool bKeepDraws = !GIsThreadedRendering;
	const uint32 Epoch = FSceneInterface::GetDefault().GetKeptDrawsEpoch();
	if (!SceneCulling.IsUpToDate(bKeepDraws, Epoch))
	{
		// The last frame's record stays the world's after this (a picture
		// between frames): it keeps the kept draws it refers to as they were.
		if (LastFrameDraws.IsValid()) LastFrameDraws->KeepOwnCopies();
		SceneCulling.Update(bKeepDraws, Epoch);
	}
	OutEntries.Reset();
	Culling.GatherSeenInTable(SceneCulling, OutEntries);
	return SceneCulling;
}

void UWorld::KeepLastFrameDrawsAsTheyAre() const
{
	// Whoever else holds the last record keeps it as it was, after the kept
	// draws it refers to change or go.
	if (LastFrameDraws.IsValid() && !LastFrameDraws.IsUnique()) LastFrameDraws->KeepOwnCopies();
}

template <typename Predicate>
bool UWorld::TraceNearest(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionQueryParams& Params, Predicate Accept) const
{
	OutHit = FHitResult(1.0f);
	OutHit.TraceStart = Start;
	OutHit.TraceEnd = End;
	bool bFound = false;
	// Equal times go to the primitive listed first, as in a walk over the list.
	uint64 FoundOrder = 0;
	QueryIndex.ForEachAlongLine(Start, End, [&](UPrimitiveComponent* Primitive, uint64 Order) {
		const float NoCutoff = std::numeric_limits<float>::infinity();
		if (!IsValid(Primitive) || Params.IsIgnored(Primitive) || Params.IsIgnored(Primitive->GetOwner()) || !Accept(Primitive))
		{
			return bFound ? OutHit.Time : NoCutoff;
		}
		FHitResult Hit;
		if (Primitive->LineTraceComponent(Hit, Start, End, Params) &&
			(!bFound || Hit.Time < OutHit.Time || (Hit.Time == OutHit.Time && Order < FoundOrder)))
		{
			OutHit = Hit;
			FoundOrder = Order;
			bFound = true;
		}
		return bFound ? OutHit.Time : NoCutoff;
	});
	return bFound;
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	return TraceNearest(OutHit, Start, End, Params, [&](const UPrimitiveComponent* Primitive) {
		return Primitive->GetCollisionResponseToChannel(TraceChannel) == ECR_Block &&
			ResponseParam.CollisionResponse.GetResponse(Primitive->GetCollisionObjectType()) == ECR_Block;
	});
}

bool UWorld::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
	const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params) const
{
	return TraceNearest(OutHit, Start, End, Params,
		[&](const UPrimitiveComponent* Primitive) { return ObjectQueryParams.Contains(Primitive->GetCollisionObjectType()); });
}

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& /*Rot*/, ECollisionChannel TraceChannel,
	const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	const bool bPoint = CollisionShape.IsLine() || (CollisionShape.IsSphere() && CollisionShape.GetSphereRadius() == 0.0f);
	if (!ensureMsgf(bPoint, TEXT("the stand-in sweeps points only (a sphere of radius 0)")))
	{
		OutHit = FHitResult(1.0f);
		return false;
	}
	return LineTraceSingleByChannel(OutHit, Start, End, TraceChannel, Params, ResponseParam);
}

void UWorld::ForceGarbageCollection(bool /*bFullPurge*/)
{
	bGarbageCollectionRequested = true;
	++GarbageCollectionRequests;
}

bool UWorld::ConsumeGarbageCollectionRequest()
{
	const bool bRequested = bGarbageCollectionRequested;
	bGarbageCollectionRequested = false;
	return bRequested;
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	OutHits.Reset();
	// Hits beyond the nearest blocking one are cut off below; their primitives need no trace.
	std::vector<std::pair<uint64, FHitResult>> Found;
	float NearestBlock = std::numeric_limits<float>::infinity();
	QueryIndex.ForEachAlongLine(Start, End, [&](UPrimitiveComponent* Primitive, uint64 Order) {
		if (!IsValid(Primitive) || Params.IsIgnored(Primitive) || Params.IsIgnored(Primitive->GetOwner())) return NearestBlock;
		const ECollisionResponse Response = FMath::Min(
			Primitive->GetCollisionResponseToChannel(TraceChannel), ResponseParam.CollisionResponse.GetResponse(Primitive->GetCollisionObjectType()));
		if (Response == ECR_Ignore) return NearestBlock;
		FHitResult Hit;
		if (!Primitive->LineTraceComponent(Hit, Start, End, Params)) return NearestBlock;
		Hit.bBlockingHit = Response == ECR_Block;
		if (Hit.bBlockingHit) NearestBlock = FMath::Min(NearestBlock, Hit.Time);
		Found.emplace_back(Order, Hit);
		return NearestBlock;
	});
	// In list order first, so that the stable sort leaves equal times as a walk over the list does.
	std::sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
	for (const auto& Entry : Found) OutHits.Add(Entry.second);
	OutHits.StableSort([](const FHitResult& A, const FHitResult& B) { return A.Time < B.Time; });
	const int32 FirstBlock = OutHits.IndexOfByPredicate([](const FHitResult& Hit) { return Hit.bBlockingHit; });
	if (FirstBlock != INDEX_NONE) OutHits.SetNum(FirstBlock + 1);
	return FirstBlock != INDEX_NONE;
}
