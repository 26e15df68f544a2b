/*
 * Lets a component draw and collide as its mesh asset does, asking the mesh for bounds, body
 * setup, materials and geometry at each call instead of keeping copies. Without a valid mesh it
 * falls back to the base class or to nothing.
 */
#include "Components/StaticMeshComponent.h"

#include "Components/StaticMesh.h"
#include "Rendering/StaticMeshSceneProxy.h"

DEFINE_UCLASS(UStaticMeshComponent)

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	if (NewMesh == StaticMesh) return false;
	// Stored before the refresh calls below, since CalcBounds, GetBodySetup and CreateSceneProxy
	// all read this pointer.
	StaticMesh = NewMesh;
	UpdateBounds();
	MarkRenderStateDirty();
	RecreatePhysicsState();
	UpdateOverlaps();
	return true;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
	const int32 MeshSlots = IsValid(StaticMesh) ? StaticMesh->GetNumSections() : 0;
	// Overrides may outnumber the mesh's slots: 2 slots and 3 overrides give 3.
	return FMath::Max(MeshSlots, OverrideMaterials.Num());
}

UMaterialInterface* UStaticMeshComponent::GetMaterial(int32 ElementIndex) const
{
	// A null override falls through to the mesh's own material for that slot.
	if (UMaterialInterface* Override = Super::GetMaterial(ElementIndex)) return Override;
	return IsValid(StaticMesh) ? StaticMesh->GetMaterial(ElementIndex) : nullptr;
}

FBoxSphereBounds UStaticMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	if (!IsValid(StaticMesh)) return Super::CalcBounds(LocalToWorld);
	return StaticMesh->GetBounds().TransformBy(LocalToWorld);
}

UBodySetup* UStaticMeshComponent::GetBodySetup()
{
	return IsValid(StaticMesh) ? StaticMesh->GetBodySetup() : nullptr;
}

bool UStaticMeshComponent::LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params)
{
	return GetBodySetup() && Super::LineTraceComponent(OutHit, Start, End, Params);
}

FPrimitiveSceneProxy* UStaticMeshComponent::CreateSceneProxy()
{
	if (!IsValid(StaticMesh)) return nullptr;
	return new FStaticMeshSceneProxy(this, StaticMesh->GetRenderGeometry());
}
