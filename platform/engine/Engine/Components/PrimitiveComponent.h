#pragma once

// UPrimitiveComponent: a scene component that can be drawn and collide.
//
// Collision: an object type, a response per channel and an enabled state.
// Defaults: query and physics, object type WorldStatic, Block on every
// channel. Profiles (SetCollisionProfileName) set all three at once; the
// known profiles are listed in PrimitiveComponent.cpp.
//
// Overlaps (see UpdateOverlaps): two registered components of different
// actors overlap when both generate overlap events, both have query
// collision, neither ignores the other's object type, at least one of the
// two responses is Overlap (two Blocks collide instead) and their shapes
// intersect. Shapes are the simple shapes of boxes, spheres and capsules;
// other primitives use their local bounding box. Overlaps are kept up to
// date while the world plays: after moves, registration and changes of
// collision settings, shape size or overlap events.
//
// Traces (UWorld::LineTrace*): LineTraceComponent hits the simple shape,
// or with a complex trace (or a body that uses its triangles as simple
// collision) the triangles of the body setup (see GetBodySetup). Triangles
// count from both sides.

#include "Components/CollisionShape.h"
#include "Components/SceneComponent.h"
#include "World/CollisionQueryParams.h"

class FPrimitiveSceneProxy;
class UBodySetup;
class UMaterialInterface;
class UPrimitiveComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(FComponentBeginOverlapSignature, UPrimitiveComponent*, OverlappedComponent, AActor*, OtherActor,
	UPrimitiveComponent*, OtherComp, int32, OtherBodyIndex, bool, bFromSweep, const FHitResult&, SweepResult);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FComponentEndOverlapSignature, UPrimitiveComponent*, OverlappedComponent, AActor*, OtherActor,
	UPrimitiveComponent*, OtherComp, int32, OtherBodyIndex);

struct FLightingChannels
{
	bool bChannel0 = true;
	bool bChannel1 = false;
	bool bChannel2 = false;

	bool operator==(const FLightingChannels& Other) const
	{
		return bChannel0 == Other.bChannel0 && bChannel1 == Other.bChannel1 && bChannel2 == Other.bChannel2;
	}
	uint8 GetMask() const { return (bChannel0 ? 1 : 0) | (bChannel1 ? 2 : 0) | (bChannel2 ? 4 : 0); }
};

UCLASS()
class UPrimitiveComponent : public USceneComponent
{
	GENERATED_BODY(UPrimitiveComponent, USceneComponent)

public:
	UPrimitiveComponent();
	explicit UPrimitiveComponent(const FObjectInitializer& ObjectInitializer);
	// A copy keeps collision, rendering settings, materials and delegate
	// bindings; it has no overlaps and no render state.
	UPrimitiveComponent(const UPrimitiveComponent& Other);

	// Rendering settings read by scene proxies.
	bool bRenderInMainPass = true;
	bool bRenderCustomDepth = false;
	int32 CustomDepthStencilValue = 0;
	bool CastShadow = true;
	bool bCastDynamicShadow = true;
	bool bCastShadowAsTwoSided = false;
	bool bReceivesDecals = true;
	bool bSelectable = true;
	bool bUseEditorCompositing = false;
	FLightingChannels LightingChannels;
	// Overlap settings (see the top).
	bool bGenerateOverlapEvents = true;
	bool bMultiBodyOverlap = false;

	FComponentBeginOverlapSignature OnComponentBeginOverlap;
	FComponentEndOverlapSignature OnComponentEndOverlap;

	// Collision settings.
	virtual void SetCollisionEnabled(ECollisionEnabled::Type NewType);
	ECollisionEnabled::Type GetCollisionEnabled() const { return CollisionEnabled; }
	bool IsCollisionEnabled() const { return CollisionEnabled != ECollisionEnabled::NoCollision; }
	bool IsQueryCollisionEnabled() const;
	virtual void SetCollisionObjectType(ECollisionChannel Channel);
	ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
	void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
	void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
	void SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses);
	ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const { return Responses.GetResponse(Channel); }
	// Whether some channel is answered with Overlap: a primitive that answers
	// none can only overlap primitives that do.
	bool AnswersOverlap() const { return bAnswersOverlap; }
	const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return Responses; }
	// An unknown profile name changes nothing.
	virtual void SetCollisionProfileName(FName InCollisionProfileName);
	FName GetCollisionProfileName() const { return CollisionProfileName; }
	void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents);
	bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }

	// Physics simulation is not run here; the flag is kept for callers.
	virtual void SetSimulatePhysics(bool bSimulate);
	bool IsSimulatingPhysics(FName /*BoneName*/ = NAME_None) const override { return bSimulatePhysics; }
	void SetEnableGravity(bool bGravityEnabled) { bEnableGravity = bGravityEnabled; }
	bool IsGravityEnabled() const { return bEnableGravity; }

	// Overlaps.
	void UpdateOverlaps() override;
	void OnBoundsUpdated() override;
	const TArray<FOverlapInfo>& GetOverlapInfos() const { return OverlappingComponents; }
	void GetOverlappingComponents(TArray<UPrimitiveComponent*>& OutOverlappingComponents) const;
	void GetOverlappingActors(TArray<AActor*>& OverlappingActors, TSubclassOf<AActor> ClassFilter = nullptr) const;
	bool IsOverlappingComponent(const UPrimitiveComponent* OtherComp) const;
	bool IsOverlappingActor(const AActor* Other) const;
	// Starts an overlap with the component of OtherOverlap (both sides).
	void BeginComponentOverlap(const FOverlapInfo& OtherOverlap, bool bDoNotifies);
	// Ends it on both sides; the begin/end delegates of both run with
	// bDoNotifies, this component's own only when bSkipNotifySelf is false.
	void EndComponentOverlap(const FOverlapInfo& OtherOverlap, bool bDoNotifies = true, bool bSkipNotifySelf = false);
	void ClearComponentOverlaps(bool bDoNotifies, bool bSkipNotifySelf);

	// Traces against this one component (see the top). False without a hit.
	virtual bool LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params);
	// The simple shape in local space (centred on the local bounds for primitives without a shape of their own).
	virtual FCollisionShape GetCollisionShape(float Inflation = 0.0f) const;
	virtual FWorldCollisionShape GetWorldCollisionShape() const;

	// Materials (the slots are the subclass's business).
	virtual int32 GetNumMaterials() const { return 0; }
	virtual UMaterialInterface* GetMaterial(int32 /*ElementIndex*/) const { return nullptr; }
	virtual void SetMaterial(int32 /*ElementIndex*/, UMaterialInterface* /*Material*/) {}

	// Rendering.
	virtual FPrimitiveSceneProxy* CreateSceneProxy() { return nullptr; }
	// The proxy made at the last render state update (owned by the component).
	FPrimitiveSceneProxy* SceneProxy = nullptr;
	void SetRenderCustomDepth(bool bValue);
	void SetCustomDepthStencilValue(int32 Value);
	void SetRenderInMainPass(bool bValue);
	void SetCastShadow(bool NewCastShadow);
	// Hidden components, components of hidden actors and those without a proxy are not drawn.
	bool ShouldRender() const;

	// Collision data: a subclass with triangle collision returns its body
	// setup; LineTraceComponent reads the triangles from it.
	virtual UBodySetup* GetBodySetup() { return nullptr; }

	// The bounds taken back to local space (a box around the local origin).
	FBox GetLocalBox() const;

	void BeginDestroy() override;
	void OnRegister() override;
	void OnUnregister() override;
	void BeginPlay() override;

protected:
	bool ShouldCreateRenderState() const override { return true; }
	void CreateRenderState_Concurrent() override;
	void DestroyRenderState_Concurrent() override;
	void SendRenderTransform_Concurrent() override;
	bool ShouldCreatePhysicsState() const override { return true; }
	void OnCreatePhysicsState() override;
	void OnDestroyPhysicsState() override;
	void OnUpdateTransform(ETeleportType Teleport) override;
	void OnHiddenInGameChanged() override;
	// After any change of the collision settings.
	virtual void OnComponentCollisionSettingsChanged();
	// Traces against the simple shape (boxes, spheres, capsules).
	bool LineTraceSimpleShape(FHitResult& OutHit, const FVector& Start, const FVector& End) const;
	// Traces against the triangles of the body setup; false when it has none.
	bool LineTraceTriangles(FHitResult& OutHit, const FVector& Start, const FVector& End);
	// The trace meshes of the body's triangles, made when first asked for.
	const struct FTraceTriangles& GetTraceTriangles(UBodySetup& Body);
	// Drops the cached triangles, so that the next trace reads them again.
	void InvalidateTraceTriangles();
	bool ShouldUpdateOverlaps() const;

private:
	friend struct FPrimitiveOverlaps;
	friend class FWorldQueryIndex;
	friend class UWorld;
	void ReleaseSceneProxy();
	// The world's culling table copies the proxy (see Rendering/SceneCullingTable.h).
	void NoteSceneProxyChanged() const;
	// After every change of Responses.
	void OnResponsesChanged();

	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	ECollisionChannel ObjectType = ECC_WorldStatic;
	FCollisionResponseContainer Responses;
	bool bAnswersOverlap = false;
	// The world's query index notes where it keeps this primitive: each move
	// tells it, and a look-up by address per move costs more than the move.
	int32 QueryIndexSlot = -1;
	// Where the world lists this primitive among its scene primitives (INDEX_NONE: not listed).
	int32 ScenePrimitiveSlot = INDEX_NONE;
	FName CollisionProfileName;
	bool bSimulatePhysics = false;
	bool bEnableGravity = true;
	TArray<FOverlapInfo> OverlappingComponents;
	// Triangle cache of the last complex trace (see GetTraceTriangles).
	TSharedPtr<struct FTraceTriangles> TraceTriangles;
};
