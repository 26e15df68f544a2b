#pragma once

// USceneComponent: a component with a transform, relative to the component
// it is attached to (or to the world), and a place in an attachment tree.
//
// - Transform: ComponentToWorld = relative transform * parent's world
//   transform; bAbsoluteLocation/Rotation/Scale make that part a world value.
//   Attaching or moving in world space keeps the world matrix wherever a
//   scale, rotation and translation can hold it, mirrors (negative scales)
//   included: below a parent that is mirrored or scaled unevenly the
//   relative transform comes from the matrices, not axis by axis.
// - A turned child of an unevenly scaled parent has a shear in its world
//   matrix, which no scale-rotation-translation holds: the component keeps
//   that matrix (IsWorldSheared) for pictures, traces and bounds, and for
//   its own children; GetComponentTransform is then the nearest transform.
// - Attachment refuses a null parent, the component itself and any parent
//   that hangs below this component (a loop); a refused attachment changes
//   nothing and returns false.
// - Mobility: a registered Static component of an initialised actor does
//   not move (its transform setters change nothing); make it Movable first.
//   Moving a parent still carries its static children along.
// - Visibility: SetVisibility(b, true) gives every descendant the same
//   flag; OnVisibilityChanged runs for each component whose flag changed.
//   IsVisible() is the own flag and not hidden in game.

#include "Components/ActorComponent.h"
#include "World/HitResult.h"

#include <memory>

class USceneComponent;

UCLASS()
class USceneComponent : public UActorComponent
{
	GENERATED_BODY(USceneComponent, UActorComponent)

public:
	USceneComponent();
	explicit USceneComponent(const FObjectInitializer& ObjectInitializer);
	// A copy keeps the relative transform and the flags, without parent or children.
	USceneComponent(const USceneComponent& Other);

	FVector RelativeLocation = FVector::ZeroVector;
	FRotator RelativeRotation = FRotator::ZeroRotator;
	FVector RelativeScale3D = FVector(1.0f);
	bool bAbsoluteLocation = false;
	bool bAbsoluteRotation = false;
	bool bAbsoluteScale = false;
	bool bVisible = true;
	bool bHiddenInGame = false;
	EComponentMobility::Type Mobility = EComponentMobility::Movable;
	// World bounds, updated with the transform (CalcBounds).
	FBoxSphereBounds Bounds;

	// Transform.
	const FTransform& GetComponentTransform() const { return ComponentToWorld; }
	FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
	FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
	FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
	FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
	FVector GetForwardVector() const { return ComponentToWorld.GetUnitAxis(EAxis::X); }
	FVector GetRightVector() const { return ComponentToWorld.GetUnitAxis(EAxis::Y); }
	FTransform GetRelativeTransform() const;
	// The world matrix (scale included) that pictures and traces use.
	FMatrix GetComponentToWorldMatrix() const { return ShearedWorldMatrix ? *ShearedWorldMatrix : ComponentToWorld.ToMatrixWithScale(); }
	// Whether the world matrix has a shear that GetComponentTransform leaves out.
	bool IsWorldSheared() const { return ShearedWorldMatrix != nullptr; }
	// The transform of a socket; there are no sockets here, so the component's own.
	FTransform GetSocketTransform(FName SocketName) const;

	// Transform setters. Sweeps are not simulated: a move never stops at a
	// blocking hit and OutSweepHitResult, when given, is reset to "no hit".
	void SetRelativeLocation(
		FVector NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(
		FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(
		const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetRelativeScale3D(FVector NewScale3D);
	void SetRelativeTransform(
		const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddLocalOffset(
		FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddLocalRotation(
		FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocation(
		FVector NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(
		FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(
		const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
		ETeleportType Teleport = ETeleportType::None);
	void SetWorldScale3D(FVector NewScale);
	void SetWorldTransform(
		const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldOffset(
		FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldRotation(
		FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldRotation(
		const FQuat& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetAbsolute(bool bNewAbsoluteLocation = false, bool bNewAbsoluteRotation = false, bool bNewAbsoluteScale = false);

	// Mobility.
	virtual void SetMobility(EComponentMobility::Type NewMobility);
	EComponentMobility::Type GetMobility() const { return Mobility; }
	bool IsMovable() const { return Mobility == EComponentMobility::Movable; }
	// True when the component may not move now (see Mobility above).
	bool CheckStaticMobilityAndWarn() const { return !CanMove(); }
	virtual bool IsSimulatingPhysics(FName /*BoneName*/ = NAME_None) const { return false; }

	// Attachment. SetupAttachment only records the parent (for constructors);
	// registration then attaches keeping the relative transform.
	void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
	USceneComponent* GetAttachParent() const { return AttachParent; }
	const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
	// Direct children, or every descendant (depth first) with bIncludeAllDescendants.
	void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;
	// True when Other is this component's parent, grandparent, ...
	bool IsAttachedTo(const USceneComponent* Other) const;

	// Visibility.
	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void SetHiddenInGame(bool NewHidden, bool bPropagateToChildren = false);
	virtual bool IsVisible() const { return bVisible && !bHiddenInGame; }

	// Bounds.
	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const;
	void UpdateBounds();
	// Called after UpdateBounds has set new bounds.
	virtual void OnBoundsUpdated() {}
	// Counts every attachment, detachment and change of mobility of any
	// scene component: equal values mean no hierarchy or mobility changed.
	static uint64 GetHierarchyGeneration();

	// Overlaps of this component and its descendants with the world (see UPrimitiveComponent).
	virtual void UpdateOverlaps();

	void BeginDestroy() override;
	void OnRegister() override;
	void OnComponentDestroyed(bool bDestroyingHierarchy) override;

protected:
	virtual void OnVisibilityChanged();
	virtual void OnHiddenInGameChanged();
	// After the world transform changed.
	virtual void OnUpdateTransform(ETeleportType /*Teleport*/) {}
	// Whether a change of the transform is allowed now (see Mobility above).
	bool CanMove() const;

private:
	void SetRelativeTransformInternal(const FVector& Location, const FQuat& Rotation, const FVector& Scale, ETeleportType Teleport);
	void ApplyWorldTransform(const FTransform& NewWorld, bool bLocation, bool bRotation, bool bScale, ETeleportType Teleport);
	FTransform ParentWorldTransform() const;
	// The relative transform that puts the component at World below its parent.
	FTransform RelativeFromWorld(const FMatrix& World) const;
	// Whether rotations and scales below the parent divide out one by one (a
	// plain, unmirrored, even scale without shear).
	bool HasPlainParent() const;
	void PropagateTransformUpdate(ETeleportType Teleport);

	// Relative rotation kept as a quaternion too, so that rotations set as
	// quaternions survive without a round trip through a rotator.
	FQuat RelativeRotationCache = FQuat::Identity;
	FRotator RelativeRotationCacheSource = FRotator::ZeroRotator;
	FTransform ComponentToWorld;
	// The world matrix while it has a shear (see IsWorldSheared); few
	// components have one, so the others keep no room for it.
	std::unique_ptr<FMatrix> ShearedWorldMatrix;
	USceneComponent* AttachParent = nullptr;
	FName AttachSocketName;
	TArray<USceneComponent*> AttachChildren;
};
