/*
 * Gives a component its collision settings, its record of overlaps, line traces against its shape
 * and the proxy the renderer draws. Collision changes and the start of play lead to
 * UpdateOverlaps, which gets candidates from the world, filters them with WantOverlap and turns
 * the difference from OverlappingComponents into begin and end calls. A pair is recorded on both
 * components, so the two lists must change together. LineTraceComponent chooses between triangles,
 * body boxes and the bounds box. The world is told when the proxy, the bounds or the ability to
 * answer overlaps changes.
 */
#include "Components/PrimitiveComponent.h"

#include "GameFramework/Actor.h"
#include "Physics/BodySetup.h"
#include "Physics/CollisionDataProvider.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/RenderingThread.h"
#include "World/CollisionMath.h"
#include "World/TriangleTraceMesh.h"
#include "World/World.h"

DEFINE_UCLASS(UPrimitiveComponent)

struct FTraceTriangles
{
	const UBodySetup* Body = nullptr;
	// Together with Body this is the cache key: GetTraceTriangles builds again when either
	// differs.
	int32 Generation = -1;
	// Shared with other components where the body's provider shares them.
	TArray<FTraceMeshPart> Parts;
	// The sum over Parts; zero makes LineTraceComponent use the body's boxes instead.
	int32 NumTriangles = 0;
};

namespace
{
struct FCollisionProfile
{
	const TCHAR* Name;
	ECollisionEnabled::Type Enabled;
	ECollisionChannel ObjectType;
	ECollisionResponse Default;
	// One channel that answers otherwise (ECC_MAX: none).
	ECollisionChannel ExceptionChannel;
	ECollisionResponse ExceptionResponse;
};

// The collision profiles the stand-in knows.
const FCollisionProfile* FindProfile(FName Name)
{
	// Fields run in the order of FCollisionProfile. ECC_MAX in the exception column means that the
	// default response holds for every channel, and the last field is then not read.
	static const FCollisionProfile Profiles[] = {
		{TEXT("NoCollision"), ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore, ECC_MAX, ECR_Ignore},
		{TEXT("BlockAll"), ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECC_MAX, ECR_Ignore},
		{TEXT("OverlapAll"), ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap, ECC_MAX, ECR_Ignore},
		{TEXT("BlockAllDynamic"), ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block, ECC_MAX, ECR_Ignore},
		{TEXT("OverlapAllDynamic"), ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap, ECC_MAX, ECR_Ignore},
		{TEXT("Trigger"), ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap, ECC_MAX, ECR_Ignore},
		{TEXT("Pawn"), ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block, ECC_Visibility, ECR_Ignore},
		{TEXT("PhysicsActor"), ECollisionEnabled::QueryAndPhysics, ECC_PhysicsBody, ECR_Block, ECC_MAX, ECR_Ignore},
		{TEXT("UI"), ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap, ECC_Visibility, ECR_Block},
	};
	for (const FCollisionProfile& Profile : Profiles)
	{
		if (Name == FName(Profile.Name)) return &Profile;
	}
	return nullptr;
}

// A normal is divided by the scale, not multiplied, to stay perpendicular to a stretched surface.
// With scale (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0), about (0.45, 0.89, 0) once
// normalised. An axis with almost no scale contributes 0 instead of a division by zero.
FVector WorldNormalFromLocal(const FTransform& LocalToWorld, const FVector& LocalNormal)
{
	const FVector Scale = LocalToWorld.GetScale3D();
	auto Divide = [](float A, float B) { return FMath::Abs(B) <= SMALL_NUMBER ? 0.0f : A / B; };
	const FVector Scaled(Divide(LocalNormal.X, Scale.X), Divide(LocalNormal.Y, Scale.Y), Divide(LocalNormal.Z, Scale.Z));
	return LocalToWorld.GetRotation().RotateVector(Scaled).GetSafeNormal();
}
}

// Overlap bookkeeping shared by both sides of a pair.
struct FPrimitiveOverlaps
{
	// Decides whether a pair should be overlapping now. The tests on flags, owners and responses
	// come before the shape test, which needs both world shapes built.
	static bool WantOverlap(const UPrimitiveComponent* A, const UPrimitiveComponent* B)
	{
		if (!A || !B || A == B || !IsValid(B) || !B->IsRegistered() || B->GetWorld() != A->GetWorld()) return false;
		if (!A->bGenerateOverlapEvents || !B->bGenerateOverlapEvents) return false;
		if (!A->IsQueryCollisionEnabled() || !B->IsQueryCollisionEnabled()) return false;
		const AActor* OwnerA = A->GetOwner();
		const AActor* OwnerB = B->GetOwner();
		// Components of one actor never overlap each other.
		if (OwnerA && OwnerA == OwnerB) return false;
		if ((OwnerA && OwnerA->IsPendingKillPending()) || (OwnerB && OwnerB->IsPendingKillPending())) return false;
		const ECollisionResponse ToB = A->GetCollisionResponseToChannel(B->GetCollisionObjectType());
		const ECollisionResponse ToA = B->GetCollisionResponseToChannel(A->GetCollisionObjectType());
		// The weaker of the two responses decides. Overlap against Block gives Overlap and passes;
		// Ignore on either side fails, and so does Block on both sides.
		if (FMath::Min(ToB, ToA) != ECR_Overlap) return false;
		// Bounding spheres apart: no need to look at the shapes.
		const float Reach = A->Bounds.SphereRadius + B->Bounds.SphereRadius + KINDA_SMALL_NUMBER;
		if ((A->Bounds.Origin - B->Bounds.Origin).SizeSquared() > Reach * Reach) return false;
		return CollisionMath::ShapesOverlap(A->GetWorldCollisionShape(), B->GetWorldCollisionShape());
	}

	static int32 FindOverlap(const UPrimitiveComponent* Of, const UPrimitiveComponent* Other)
	{
		for (int32 I = 0; I < Of->OverlappingComponents.Num(); ++I)
		{
			// Get(true) also returns a component that is pending kill, so its entry can still be
			// found and removed while it is being destroyed.
			if (Of->OverlappingComponents[I].OverlapInfo.Component.Get(true) == Other) return I;
		}
		return INDEX_NONE;
	}

	// Searching the components of A alone is enough, because BeginComponentOverlap records a pair
	// on both sides.
	static bool ActorsOverlap(const AActor* A, const AActor* B)
	{
		if (!A || !B) return false;
		for (UActorComponent* Component : A->GetComponents())
		{
			const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
			if (!Primitive) continue;
			for (const FOverlapInfo& Info : Primitive->OverlappingComponents)
			{
				const UPrimitiveComponent* Other = Info.OverlapInfo.Component.Get(true);
				if (Other && Other->GetOwner() == B) return true;
			}
		}
		return false;
	}
};

UPrimitiveComponent::UPrimitiveComponent() = default;

UPrimitiveComponent::UPrimitiveComponent(const FObjectInitializer& ObjectInitializer) : USceneComponent(ObjectInitializer)
{
}

// Written out by hand because some state must not be copied. ReleaseSceneProxy deletes the proxy a
// component holds, so a copied SceneProxy would be deleted twice, and a copied overlap would have
// no matching entry on the other component. A new setting has to be added to this list to survive
// copying.
UPrimitiveComponent::UPrimitiveComponent(const UPrimitiveComponent& Other)
	: USceneComponent(Other), bRenderInMainPass(Other.bRenderInMainPass), bRenderCustomDepth(Other.bRenderCustomDepth),
	  CustomDepthStencilValue(Other.CustomDepthStencilValue), CastShadow(Other.CastShadow), bCastDynamicShadow(Other.bCastDynamicShadow),
	  bCastShadowAsTwoSided(Other.bCastShadowAsTwoSided), bReceivesDecals(Other.bReceivesDecals), bSelectable(Other.bSelectable),
	  bUseEditorCompositing(Other.bUseEditorCompositing), LightingChannels(Other.LightingChannels),
	  bGenerateOverlapEvents(Other.bGenerateOverlapEvents), bMultiBodyOverlap(Other.bMultiBodyOverlap),
	  OnComponentBeginOverlap(Other.OnComponentBeginOverlap), OnComponentEndOverlap(Other.OnComponentEndOverlap),
	  CollisionEnabled(Other.CollisionEnabled), ObjectType(Other.ObjectType), Responses(Other.Responses), bAnswersOverlap(Other.bAnswersOverlap),
	  CollisionProfileName(Other.CollisionProfileName), bSimulatePhysics(Other.bSimulatePhysics), bEnableGravity(Other.bEnableGravity)
{
}

bool UPrimitiveComponent::IsQueryCollisionEnabled() const
{
	// Physics-only collision does not count as query collision. The owner can also switch queries
	// off for its components, whatever their own setting says.
	if (CollisionEnabled != ECollisionEnabled::QueryOnly && CollisionEnabled != ECollisionEnabled::QueryAndPhysics) return false;
	const AActor* MyOwner = GetOwner();
	return !MyOwner || MyOwner->GetActorEnableCollision();
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
	if (CollisionEnabled == NewType) return;
	CollisionEnabled = NewType;
	OnComponentCollisionSettingsChanged();
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
	if (ObjectType == Channel) return;
	ObjectType = Channel;
	OnComponentCollisionSettingsChanged();
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
	if (Responses.GetResponse(Channel) == NewResponse) return;
	// When the container refuses the channel nothing has changed, so neither the index nor the
	// overlaps are updated.
	if (!Responses.SetResponse(Channel, NewResponse)) return;
	// Comes before the overlap update, which asks the world's index for candidates and needs this
	// component filed correctly by then.
	OnResponsesChanged();
	OnComponentCollisionSettingsChanged();
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
	FCollisionResponseContainer NewResponses(NewResponse);
	SetCollisionResponseToChannels(NewResponses);
}

void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
	if (Responses == NewResponses) return;
	Responses = NewResponses;
	OnResponsesChanged();
	OnComponentCollisionSettingsChanged();
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName)
{
	const FCollisionProfile* Profile = FindProfile(InCollisionProfileName);
	// An unknown name leaves the whole collision setup, including the current profile name, as it
	// was.
	if (!Profile) return;
	CollisionProfileName = InCollisionProfileName;
	CollisionEnabled = Profile->Enabled;
	ObjectType = Profile->ObjectType;
	// The default must be written first, since it would overwrite the exception. "Pawn" thus ends
	// up blocking every channel except ECC_Visibility, which it ignores.
	Responses.SetAllChannels(Profile->Default);
	if (Profile->ExceptionChannel != ECC_MAX) Responses.SetResponse(Profile->ExceptionChannel, Profile->ExceptionResponse);
	OnResponsesChanged();
	OnComponentCollisionSettingsChanged();
}

void UPrimitiveComponent::SetGenerateOverlapEvents(bool bInGenerateOverlapEvents)
{
	if (bGenerateOverlapEvents == bInGenerateOverlapEvents) return;
	bGenerateOverlapEvents = bInGenerateOverlapEvents;
	// Turning the flag off ends the present overlaps, because UpdateOverlaps then finds no
	// partners to keep.
	UpdateOverlaps();
}

void UPrimitiveComponent::SetSimulatePhysics(bool bSimulate)
{
	bSimulatePhysics = bSimulate;
}

void UPrimitiveComponent::OnResponsesChanged()
{
	// True if at least one channel answers with Overlap; the loop stops at the first one.
	bool bAnswers = false;
	for (int32 Channel = 0; Channel < NumCollisionChannels && !bAnswers; ++Channel)
	{
		bAnswers = Responses.GetResponse(static_cast<ECollisionChannel>(Channel)) == ECR_Overlap;
	}
	// Only a flip of the flag matters to the index. Going from three overlapping channels to two
	// changes nothing here, while going from one to none files the component again.
	if (bAnswers == bAnswersOverlap) return;
	bAnswersOverlap = bAnswers;
	// The index files primitives by it.
	if (UWorld* MyWorld = GetWorld()) MyWorld->NotePrimitiveBoundsChanged(this);
}

void UPrimitiveComponent::OnComponentCollisionSettingsChanged()
{
	UpdateOverlaps();
}

// Before the world has begun play no overlaps are made; BeginPlay calls UpdateOverlaps to catch
// up.
bool UPrimitiveComponent::ShouldUpdateOverlaps() const
{
	const UWorld* MyWorld = GetWorld();
	const AActor* MyOwner = GetOwner();
	return IsRegistered() && !IsPendingKill() && MyWorld && MyWorld->HasBegunPlay() && (!MyOwner || !MyOwner->IsPendingKillPending());
}

// Compares the partners wanted now with the recorded ones, ends the pairs that are gone and then
// begins the new ones. Event handlers run in between and may change either component, so the state
// is checked again before each step.
void UPrimitiveComponent::UpdateOverlaps()
{
	// Most moves end near nothing that could overlap, after overlapping
	// nothing: then no list is made.
	const bool bMayBegin =
		ShouldUpdateOverlaps() && bGenerateOverlapEvents && IsQueryCollisionEnabled() && GetWorld()->HasOverlapPartnerCandidates(this);
	if ((bMayBegin || OverlappingComponents.Num() > 0) && ShouldUpdateOverlaps())
	{
		// Stays empty when nothing may begin, for example after collision was switched off, and
		// then each recorded overlap is ended below.
		TArray<UPrimitiveComponent*> Now;
		if (bMayBegin)
		{
			// Only primitives whose bounds come near, and that can answer this
			// one: a level of many meshes then begins play, and animates,
			// without testing every pair.
			TArray<UPrimitiveComponent*> Candidates;
			GetWorld()->GetOverlapPartnerCandidates(this, Candidates);
			for (UPrimitiveComponent* Other : Candidates)
			{
				if (FPrimitiveOverlaps::WantOverlap(this, Other)) Now.Add(Other);
			}
		}
		// Walks a copy, because EndComponentOverlap removes entries from the list itself.
		for (const FOverlapInfo& Info : TArray<FOverlapInfo>(OverlappingComponents))
		{
			UPrimitiveComponent* Other = Info.OverlapInfo.Component.Get(true);
			// The second test skips a pair that a handler of an earlier end event has already
			// taken apart.
			if (!Now.Contains(Other) && FPrimitiveOverlaps::FindOverlap(this, Other) != INDEX_NONE) EndComponentOverlap(Info, true, false);
		}
		for (UPrimitiveComponent* Other : Now)
		{
			// A handler of an earlier begin event may have destroyed the other component, started
			// this very overlap or unregistered this component.
			if (IsValid(Other) && FPrimitiveOverlaps::FindOverlap(this, Other) == INDEX_NONE && ShouldUpdateOverlaps())
			{
				BeginComponentOverlap(FOverlapInfo(Other), true);
			}
		}
	}
	Super::UpdateOverlaps();
}

void UPrimitiveComponent::GetOverlappingComponents(TArray<UPrimitiveComponent*>& OutOverlappingComponents) const
{
	OutOverlappingComponents.Reset();
	for (const FOverlapInfo& Info : OverlappingComponents)
	{
		// Get() without true leaves out components that are pending kill, although their entries
		// may still be in the list.
		if (UPrimitiveComponent* Other = Info.OverlapInfo.Component.Get()) OutOverlappingComponents.AddUnique(Other);
	}
}

void UPrimitiveComponent::GetOverlappingActors(TArray<AActor*>& OverlappingActors, TSubclassOf<AActor> ClassFilter) const
{
	OverlappingActors.Reset();
	for (const FOverlapInfo& Info : OverlappingComponents)
	{
		UPrimitiveComponent* Other = Info.OverlapInfo.Component.Get();
		AActor* OtherActor = Other ? Other->GetOwner() : nullptr;
		// A null filter accepts every actor. AddUnique matters because several components of one
		// actor can overlap this one.
		if (OtherActor && (!*ClassFilter || OtherActor->IsA(*ClassFilter))) OverlappingActors.AddUnique(OtherActor);
	}
}

bool UPrimitiveComponent::IsOverlappingComponent(const UPrimitiveComponent* OtherComp) const
{
	return OtherComp && FPrimitiveOverlaps::FindOverlap(this, OtherComp) != INDEX_NONE;
}

bool UPrimitiveComponent::IsOverlappingActor(const AActor* Other) const
{
	if (!Other) return false;
	for (const FOverlapInfo& Info : OverlappingComponents)
	{
		const UPrimitiveComponent* OtherComp = Info.OverlapInfo.Component.Get();
		if (OtherComp && OtherComp->GetOwner() == Other) return true;
	}
	return false;
}

// Records the pair on both components and then raises events: component events for each pair,
// actor events only for the first pair between two actors. If a second box of the same actor
// touches the same partner, only the component events fire.
void UPrimitiveComponent::BeginComponentOverlap(const FOverlapInfo& OtherOverlap, bool bDoNotifies)
{
	UPrimitiveComponent* OtherComp = OtherOverlap.OverlapInfo.Component.Get();
	if (!OtherComp || OtherComp == this || FPrimitiveOverlaps::FindOverlap(this, OtherComp) != INDEX_NONE) return;
	AActor* const MyActor = GetOwner();
	AActor* const OtherActor = OtherComp->GetOwner();
	// Has to be worked out before the entries are added, since otherwise the new pair itself would
	// count as an existing overlap of the actors.
	const bool bNewActorPair = !FPrimitiveOverlaps::ActorsOverlap(MyActor, OtherActor);

	OverlappingComponents.Add(OtherOverlap);
	// The partner gets its own entry pointing back here; EndComponentOverlap relies on finding it.
	FOverlapInfo Reverse(this);
	Reverse.bFromSweep = OtherOverlap.bFromSweep;
	OtherComp->OverlappingComponents.Add(Reverse);
	if (!bDoNotifies) return;

	const FHitResult& Sweep = OtherOverlap.OverlapInfo;
	OnComponentBeginOverlap.Broadcast(this, OtherActor, OtherComp, Sweep.Item, OtherOverlap.bFromSweep, Sweep);
	// The broadcast before this may have destroyed the other component, so it is checked again;
	// the actors are checked again below for the same reason.
	if (IsValid(OtherComp))
		OtherComp->OnComponentBeginOverlap.Broadcast(OtherComp, MyActor, this, INDEX_NONE, OtherOverlap.bFromSweep, Reverse.OverlapInfo);
	if (bNewActorPair && IsValid(MyActor) && IsValid(OtherActor))
	{
		MyActor->NotifyActorBeginOverlap(OtherActor);
		MyActor->OnActorBeginOverlap.Broadcast(MyActor, OtherActor);
		if (IsValid(MyActor) && IsValid(OtherActor))
		{
			OtherActor->NotifyActorBeginOverlap(MyActor);
			OtherActor->OnActorBeginOverlap.Broadcast(OtherActor, MyActor);
		}
	}
}

// Undoes BeginComponentOverlap on both sides. OtherOverlap must not be an element of
// OverlappingComponents, because it is read again after the entry has been removed; the callers
// here pass elements of a copy. With bSkipNotifySelf only the other component and its actor are
// told.
void UPrimitiveComponent::EndComponentOverlap(const FOverlapInfo& OtherOverlap, bool bDoNotifies, bool bSkipNotifySelf)
{
	UPrimitiveComponent* OtherComp = OtherOverlap.OverlapInfo.Component.Get(true);
	const int32 Index = FPrimitiveOverlaps::FindOverlap(this, OtherComp);
	if (!OtherComp || Index == INDEX_NONE) return;
	// Both entries go before the events fire, so handlers see the pair as ended and a nested call
	// for the same pair returns early.
	OverlappingComponents.RemoveAt(Index);
	const int32 ReverseIndex = FPrimitiveOverlaps::FindOverlap(OtherComp, this);
	if (ReverseIndex != INDEX_NONE) OtherComp->OverlappingComponents.RemoveAt(ReverseIndex);
	if (!bDoNotifies) return;

	AActor* const MyActor = GetOwner();
	AActor* const OtherActor = OtherComp->GetOwner();
	if (!bSkipNotifySelf) OnComponentEndOverlap.Broadcast(this, OtherActor, OtherComp, OtherOverlap.OverlapInfo.Item);
	if (IsValid(OtherComp)) OtherComp->OnComponentEndOverlap.Broadcast(OtherComp, MyActor, this, INDEX_NONE);
	// The entries are already gone, so this asks whether other components still join the two
	// actors. The actor events wait for the last pair to end.
	if (IsValid(MyActor) && IsValid(OtherActor) && !FPrimitiveOverlaps::ActorsOverlap(MyActor, OtherActor))
	{
		if (!bSkipNotifySelf)
		{
			MyActor->NotifyActorEndOverlap(OtherActor);
			MyActor->OnActorEndOverlap.Broadcast(MyActor, OtherActor);
		}
		if (IsValid(MyActor) && IsValid(OtherActor))
		{
			OtherActor->NotifyActorEndOverlap(MyActor);
			OtherActor->OnActorEndOverlap.Broadcast(OtherActor, MyActor);
		}
	}
}

void UPrimitiveComponent::ClearComponentOverlaps(bool bDoNotifies, bool bSkipNotifySelf)
{
	for (const FOverlapInfo& Info : TArray<FOverlapInfo>(OverlappingComponents)) EndComponentOverlap(Info, bDoNotifies, bSkipNotifySelf);
}

FBox UPrimitiveComponent::GetLocalBox() const
{
	// Bounds taken with the identity transform are in the component's own space, so scale and
	// rotation are left for the callers to apply.
	return CalcBounds(FTransform::Identity).GetBox();
}

FCollisionShape UPrimitiveComponent::GetCollisionShape(float Inflation) const
{
	const FBox Local = GetLocalBox();
	// Inflation is added after scaling and so is in world units. A local extent of (50, 50, 50)
	// with scale (2, -1, 1) and inflation 5 gives (105, 55, 55); GetAbs keeps a mirrored component
	// from getting a negative extent.
	return FCollisionShape::MakeBox(Local.GetExtent() * GetComponentScale().GetAbs() + FVector(Inflation));
}

FWorldCollisionShape UPrimitiveComponent::GetWorldCollisionShape() const
{
	// A box around the local bounds, turned with the component.
	FWorldCollisionShape Result;
	Result.Shape = GetCollisionShape();
	Result.Rotation = GetComponentQuat();
	// The centre goes through the full transform because local bounds need not be centred on the
	// pivot. Bounds from 0 to 100 on Z put it 50 local units above.
	Result.Center = GetComponentTransform().TransformPosition(GetLocalBox().GetCenter());
	return Result;
}

// Traces the triangles for a complex query, the boxes of the body for a simple one, and the bounds
// box when there is no body. OutHit is written only on a hit, so a miss leaves the caller's value
// alone.
bool UPrimitiveComponent::LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params)
{
	if (!IsQueryCollisionEnabled()) return false;
	UBodySetup* Body = GetBodySetup();
	bool bComplex = Params.bTraceComplex;
	// The flag of the body overrides what the query asked for, in both directions.
	if (Body && Body->GetCollisionTraceFlag() == CTF_UseComplexAsSimple) bComplex = true;
	if (Body && Body->GetCollisionTraceFlag() == CTF_UseSimpleAsComplex) bComplex = false;

	FHitResult Hit;
	bool bHit = false;
	// A body without triangles falls through to its boxes, even for a complex query.
	if (bComplex && Body && GetTraceTriangles(*Body).NumTriangles > 0)
	{
		bHit = LineTraceTriangles(Hit, Start, End);
	}
	else if (Body)
	{
		// Simple collision of a body: its boxes.
		float BestTime = MAX_flt;
		for (const FKBoxElem& Box : Body->AggGeom.BoxElems)
		{
			FWorldCollisionShape Shape;
			// The box holds full lengths while MakeBox takes half extents: a length of 100 at
			// scale 2 becomes a half extent of 100.
			Shape.Shape = FCollisionShape::MakeBox(FVector(Box.X, Box.Y, Box.Z) * 0.5f * GetComponentScale().GetAbs());
			Shape.Center = GetComponentTransform().TransformPosition(Box.Center);
			Shape.Rotation = GetComponentQuat() * Box.Rotation.Quaternion();
			float Time;
			FVector Normal;
			bool bInside;
			// Keeps the nearest box; of two at the same time the earlier one in the list stays.
			if (CollisionMath::LineShape(Start, End, Shape, Time, Normal, bInside) && Time < BestTime)
			{
				BestTime = Time;
				bHit = true;
				Hit.Time = Time;
				Hit.Normal = Normal;
				Hit.bStartPenetrating = bInside;
			}
		}
	}
	else
	{
		bHit = LineTraceSimpleShape(Hit, Start, End);
	}
	if (!bHit) return false;

	OutHit = Hit;
	OutHit.bBlockingHit = true;
	OutHit.TraceStart = Start;
	OutHit.TraceEnd = End;
	// Time is a fraction of the segment. From X = 0 to X = 200 with Time 0.25, the hit lies at X =
	// 50 and Distance is 50.
	OutHit.Location = Start + (End - Start) * Hit.Time;
	OutHit.ImpactPoint = OutHit.Location;
	OutHit.ImpactNormal = OutHit.Normal;
	OutHit.Distance = (End - Start).Size() * Hit.Time;
	OutHit.Component = this;
	OutHit.Actor = GetOwner();
	return true;
}

bool UPrimitiveComponent::LineTraceSimpleShape(FHitResult& OutHit, const FVector& Start, const FVector& End) const
{
	float Time;
	FVector Normal;
	bool bInside;
	if (!CollisionMath::LineShape(Start, End, GetWorldCollisionShape(), Time, Normal, bInside)) return false;
	OutHit.Time = Time;
	OutHit.Normal = Normal;
	OutHit.bStartPenetrating = bInside;
	return true;
}

// Returns the cached triangles, or builds them when the body or its mesh generation has changed.
// The reference is good only until the next rebuild or InvalidateTraceTriangles.
const FTraceTriangles& UPrimitiveComponent::GetTraceTriangles(UBodySetup& Body)
{
	if (TraceTriangles && TraceTriangles->Body == &Body && TraceTriangles->Generation == Body.GetTriMeshGeneration()) return *TraceTriangles;
	TraceTriangles = MakeShared<FTraceTriangles>();
	TraceTriangles->Body = &Body;
	TraceTriangles->Generation = Body.GetTriMeshGeneration();
	// The outer of the body may offer ready-made meshes that several components can share;
	// otherwise a mesh is built from the body's own collision data.
	IInterface_CollisionDataProvider* Provider = Cast<IInterface_CollisionDataProvider>(Body.GetOuter());
	if (!Provider || !Provider->GetSharedTraceMeshes(TraceTriangles->Parts))
	{
		// Drops whatever a provider may have added before it declined, so that those parts are not
		// mixed with the body's own mesh.
		TraceTriangles->Parts.Reset();
		if (const FTriMeshCollisionData* Data = Body.GetTriMeshData())
		{
			TraceTriangles->Parts.Add({FTriangleTraceMesh::FromCollisionData(*Data), 0});
		}
	}
	for (const FTraceMeshPart& Part : TraceTriangles->Parts) TraceTriangles->NumTriangles += Part.Mesh->NumTriangles();
	return *TraceTriangles;
}

// Moves the segment into component space instead of moving the triangles into the world, which
// lets components with different placements share one mesh. The fraction along a segment is the
// same in both spaces, so Time needs no conversion back.
bool UPrimitiveComponent::LineTraceTriangles(FHitResult& OutHit, const FVector& Start, const FVector& End)
{
	UBodySetup* Body = GetBodySetup();
	if (!Body) return false;
	const FTraceTriangles& Triangles = GetTraceTriangles(*Body);
	const FTransform& LocalToWorld = GetComponentTransform();
	// A sheared world matrix (see USceneComponent) is traced as it is drawn.
	const FMatrix WorldToLocal = IsWorldSheared() ? GetComponentToWorldMatrix().Inverse() : FMatrix::Identity;
	const FVector LocalStart = IsWorldSheared() ? WorldToLocal.TransformPosition(Start).ToVector() : LocalToWorld.InverseTransformPosition(Start);
	const FVector LocalEnd = IsWorldSheared() ? WorldToLocal.TransformPosition(End).ToVector() : LocalToWorld.InverseTransformPosition(End);
	bool bHit = false;
	float Time = 0.0f;
	FVector LocalNormal;
	int32 Face = INDEX_NONE;
	// The parts share the component's space: the nearest hit of any; of equal ones the first part's.
	for (const FTraceMeshPart& Part : Triangles.Parts)
	{
		float PartTime;
		FVector PartNormal;
		int32 PartFace;
		if (!Part.Mesh->Trace(LocalStart, LocalEnd, PartTime, PartNormal, PartFace) || (bHit && PartTime >= Time)) continue;
		bHit = true;
		Time = PartTime;
		LocalNormal = PartNormal;
		// Turns a face number within the part into one for the whole mesh: with FirstFace 12, face
		// 3 of the part is reported as 15.
		Face = Part.FirstFace + PartFace;
	}
	if (!bHit) return false;
	// Normals go through the inverse transpose.
	FVector Normal = IsWorldSheared() ? WorldToLocal.GetTransposed().TransformVector(LocalNormal).GetSafeNormal()
									  : WorldNormalFromLocal(LocalToWorld, LocalNormal);
	// Makes the normal face against the direction of the trace, so a triangle hit from behind
	// still reports a normal towards the start.
	if ((Normal | (End - Start)) > 0.0f) Normal = -Normal;
	OutHit.Time = Time;
	OutHit.Normal = Normal;
	OutHit.FaceIndex = Face;
	return true;
}

void UPrimitiveComponent::InvalidateTraceTriangles()
{
	// Lets go of this component's reference only; meshes shared with others live on, and the next
	// triangle trace builds the entry again.
	TraceTriangles.Reset();
}

void UPrimitiveComponent::SetRenderCustomDepth(bool bValue)
{
	if (bRenderCustomDepth == bValue) return;
	bRenderCustomDepth = bValue;
	MarkRenderStateDirty();
}

void UPrimitiveComponent::SetCustomDepthStencilValue(int32 Value)
{
	if (CustomDepthStencilValue == Value) return;
	CustomDepthStencilValue = Value;
	MarkRenderStateDirty();
}

void UPrimitiveComponent::SetRenderInMainPass(bool bValue)
{
	if (bRenderInMainPass == bValue) return;
	bRenderInMainPass = bValue;
	MarkRenderStateDirty();
}

void UPrimitiveComponent::SetCastShadow(bool NewCastShadow)
{
	if (CastShadow == NewCastShadow) return;
	CastShadow = NewCastShadow;
	MarkRenderStateDirty();
}

bool UPrimitiveComponent::ShouldRender() const
{
	const AActor* MyOwner = GetOwner();
	// A hidden owner hides the component even when the component itself is visible.
	return IsVisible() && (!MyOwner || !MyOwner->IsHidden());
}

void UPrimitiveComponent::CreateRenderState_Concurrent()
{
	Super::CreateRenderState_Concurrent();
	// Releases an earlier proxy first, since assigning over the pointer would leak it. A component
	// that should not render is left without a proxy.
	ReleaseSceneProxy();
	if (ShouldRender()) SceneProxy = CreateSceneProxy();
	// Called even when no proxy was made, so that the world's record matches the current state.
	NoteSceneProxyChanged();
}

void UPrimitiveComponent::DestroyRenderState_Concurrent()
{
	ReleaseSceneProxy();
	Super::DestroyRenderState_Concurrent();
}

void UPrimitiveComponent::SendRenderTransform_Concurrent()
{
	// With a render thread the proxy may be read by a queued frame while the
	// game thread culls with its bounds: it is made anew instead of changed.
	if (GIsThreadedRendering || !SceneProxy || !ShouldRender())
	{
		// Also covers a component without a proxy and one that has become hidden, as creating the
		// state decides anew whether a proxy is wanted.
		RecreateRenderState_Concurrent();
		return;
	}
	// Moved in place: the proxy's other settings do not follow the placement,
	// nor do its local bounds (a change of shape makes the proxy again).
	SceneProxy->SetTransform(GetComponentToWorldMatrix(), Bounds, SceneProxy->GetLocalBounds());
	// Without a slot the world does not hold this primitive, so there is nothing to tell it.
	if (ScenePrimitiveSlot == INDEX_NONE) return;
	if (UWorld* MyWorld = GetWorld()) MyWorld->NoteSceneProxyMoved(this);
}

void UPrimitiveComponent::ReleaseSceneProxy()
{
	FPrimitiveSceneProxy* Proxy = SceneProxy;
	// Cleared before the world is told, so that nothing picks up the outgoing proxy. The queued
	// command captures the pointer by value and does not need this component to be alive any more.
	SceneProxy = nullptr;
	if (!Proxy) return;
	NoteSceneProxyChanged();
	// The render thread may still draw with it; it goes behind the queued work.
	ENQUEUE_RENDER_COMMAND(RemovePrimitiveSceneProxy)([Proxy]() { delete Proxy; });
}

void UPrimitiveComponent::NoteSceneProxyChanged() const
{
	if (ScenePrimitiveSlot == INDEX_NONE) return;
	if (UWorld* MyWorld = GetWorld()) MyWorld->NoteSceneProxyChanged(this);
}

void UPrimitiveComponent::OnCreatePhysicsState()
{
	Super::OnCreatePhysicsState();
	// Triangles cached under an earlier physics state are dropped before the world can trace this
	// primitive.
	InvalidateTraceTriangles();
	if (UWorld* MyWorld = GetWorld()) MyWorld->AddScenePrimitive(this);
}

void UPrimitiveComponent::OnDestroyPhysicsState()
{
	// Mirrors OnCreatePhysicsState in reverse: the primitive leaves the world's list before its
	// trace data and the base state go.
	if (UWorld* MyWorld = GetWorld()) MyWorld->RemoveScenePrimitive(this);
	InvalidateTraceTriangles();
	Super::OnDestroyPhysicsState();
}

void UPrimitiveComponent::OnUpdateTransform(ETeleportType Teleport)
{
	Super::OnUpdateTransform(Teleport);
}

void UPrimitiveComponent::OnHiddenInGameChanged()
{
	Super::OnHiddenInGameChanged();
}

void UPrimitiveComponent::OnRegister()
{
	Super::OnRegister();
}

void UPrimitiveComponent::OnUnregister()
{
	// Ends the overlaps while the component is still registered. The partners get their end
	// events, but this component and its actor do not.
	ClearComponentOverlaps(true, true);
	Super::OnUnregister();
}

void UPrimitiveComponent::BeginPlay()
{
	Super::BeginPlay();
	// Updates asked for before play had begun were skipped, so overlaps that exist from the start
	// are found here.
	UpdateOverlaps();
}

void UPrimitiveComponent::BeginDestroy()
{
	// No events are sent during destruction, but the entries on the partners must still go, or
	// they would refer to a destroyed component.
	ClearComponentOverlaps(false, true);
	// Does nothing if the render state was already destroyed, because the pointer is null by then.
	ReleaseSceneProxy();
	Super::BeginDestroy();
}

void UPrimitiveComponent::OnBoundsUpdated()
{
	Super::OnBoundsUpdated();
	// The world finds overlap candidates by bounds, so it has to hear of each change to them.
	if (UWorld* MyWorld = GetWorld()) MyWorld->NotePrimitiveBoundsChanged(this);
}
