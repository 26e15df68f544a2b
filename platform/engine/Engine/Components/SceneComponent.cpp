/*
 * Keeps a tree of attached components placed in the world: a component stores its transform
 * relative to its parent and caches the resulting world transform, with a full matrix beside it
 * when the parent's uneven scale shears it. Setters turn world requests into relative values and
 * store them; PropagateTransformUpdate then recomputes the component and its valid descendants,
 * parent before child, and UpdateOverlaps runs on the settled result. Attaching and detaching
 * rewrite the relative values by rule and take the same path. AttachParent and AttachChildren are
 * two ends of one link and have to agree, and a shared counter tells when the tree has changed.
 */
#include "Components/SceneComponent.h"

#include "GameFramework/Actor.h"
#include "World/World.h"

#include <absl/container/inlined_vector.h>

DEFINE_UCLASS(USceneComponent)

namespace
{
// Answers 0 on an axis whose divisor is close to zero, so a parent flattened there gives a
// relative scale of 0 and not infinity: (6, 4, 5) by (3, 2, 0) is (2, 2, 0).
FVector SafeScaleDivide(const FVector& Scale, const FVector& By)
{
	auto Divide = [](float A, float B) { return FMath::Abs(B) <= SMALL_NUMBER ? 0.0f : A / B; };
	return FVector(Divide(Scale.X, By.X), Divide(Scale.Y, By.Y), Divide(Scale.Z, By.Z));
}

// Whether the rows of the matrix's 3x3 part lean towards each other: then
// no scale, rotation and translation holds it. A float product of such
// transforms leans by far less than the tolerance.
bool HasShear(const FMatrix& Matrix)
{
	FVector Axes[3];
	Matrix.GetScaledAxes(Axes[0], Axes[1], Axes[2]);
	for (int32 A = 0; A < 3; ++A)
	{
		for (int32 B = A + 1; B < 3; ++B)
		{
			// Tests the cosine between two axes without dividing, so an axis of zero length does
			// not count as leaning. A child turned 45 degrees about Z below a scale of (2, 1, 1)
			// has the rows (1.41, 0.71, 0) and (-1.41, 0.71, 0): the dot product is -1.5, the
			// lengths multiply to 2.5, and the cosine of 0.6 in size means shear. Turned by 90
			// degrees, the dot product is 0 and there is none.
			if (FMath::Abs(Axes[A] | Axes[B]) > 1e-4f * Axes[A].Size() * Axes[B].Size()) return true;
		}
	}
	return false;
}

// Alike in size on every axis: a turned child's axes stay square below it.
bool KeepsAxesSquare(const FVector& Scale)
{
	const FVector Abs = Scale.GetAbs();
	// Signs are dropped, as mirroring does not tilt an axis: (-2, 2, 2) passes here, though
	// HasPlainParent refuses it.
	return Abs.X == Abs.Y && Abs.Y == Abs.Z;
}

// The setters take a sweep flag but do not sweep. They clear the caller's hit, if one is given, so
// that no old result is read as a hit of this move.
void ResetSweepResult(FHitResult* OutSweepHitResult)
{
	if (OutSweepHitResult) *OutSweepHitResult = FHitResult();
}

// The children as they are now (a walk over them may attach or detach);
// most components have a few, which stay off the heap.
absl::InlinedVector<USceneComponent*, 4> ChildrenSnapshot(const TArray<USceneComponent*>& Children)
{
	return absl::InlinedVector<USceneComponent*, 4>(Children.begin(), Children.end());
}

// Components live on the game thread only.
uint64 HierarchyGeneration = 0;
}

// One counter serves all components. It goes up on attaching, detaching, a change of mobility and
// destruction, so a caller that keeps something derived from the tree can compare values to see
// whether it is stale.
uint64 USceneComponent::GetHierarchyGeneration()
{
	return HierarchyGeneration;
}

USceneComponent::USceneComponent() = default;

USceneComponent::USceneComponent(const FObjectInitializer& ObjectInitializer) : UActorComponent(ObjectInitializer)
{
}

// Takes over the settings and the relative transform with its rotation cache. Parent, socket and
// children are not copied, so the copy has to be attached anew.
USceneComponent::USceneComponent(const USceneComponent& Other)
	: UActorComponent(Other), RelativeLocation(Other.RelativeLocation), RelativeRotation(Other.RelativeRotation),
	  RelativeScale3D(Other.RelativeScale3D), bAbsoluteLocation(Other.bAbsoluteLocation), bAbsoluteRotation(Other.bAbsoluteRotation),
	  bAbsoluteScale(Other.bAbsoluteScale), bVisible(Other.bVisible), bHiddenInGame(Other.bHiddenInGame), Mobility(Other.Mobility),
	  RelativeRotationCache(Other.RelativeRotationCache), RelativeRotationCacheSource(Other.RelativeRotationCacheSource)
{
	// Unattached: the world transform is the relative one.
	ComponentToWorld = GetRelativeTransform();
	// A subclass's bounds cannot be asked for from a base constructor, so a point stands in until
	// UpdateBounds runs.
	Bounds = FBoxSphereBounds(ComponentToWorld.GetLocation(), FVector::ZeroVector, 0.0f);
}

FTransform USceneComponent::GetRelativeTransform() const
{
	FQuat Rotation = RelativeRotationCache;
	// The cached quaternion holds only while the rotator is still the one it was stored with. A
	// direct write to RelativeRotation makes the two differ, and the rotator then wins.
	if (RelativeRotation != RelativeRotationCacheSource) Rotation = RelativeRotation.Quaternion();
	return FTransform(Rotation, RelativeLocation, RelativeScale3D);
}

FTransform USceneComponent::GetSocketTransform(FName /*SocketName*/) const
{
	// Any socket name gives the component's own transform here, so children attached to a socket
	// follow the component itself.
	return ComponentToWorld;
}

FTransform USceneComponent::ParentWorldTransform() const
{
	return AttachParent ? AttachParent->GetSocketTransform(AttachSocketName) : FTransform::Identity;
}

// Solves World = Relative * Parent for Relative by multiplying with the parent's inverse on the
// right. A sheared parent needs the inverse of its full matrix, because its FTransform has lost
// the shear. The result is an FTransform again, so shear left in the product is dropped.
FTransform USceneComponent::RelativeFromWorld(const FMatrix& World) const
{
	if (!AttachParent) return FTransform(World);
	const FMatrix ParentInverse =
		AttachParent->ShearedWorldMatrix ? AttachParent->ShearedWorldMatrix->Inverse() : ParentWorldTransform().ToInverseMatrixWithScale();
	return FTransform(World * ParentInverse);
}

// Tells whether rotation and scale can be taken relative to the parent separately, by quaternion
// and by division. That needs one positive scale on all axes: (2, 2, 2) qualifies, (-2, 2, 2) and
// (2, 1, 1) do not. No parent counts as plain.
bool USceneComponent::HasPlainParent() const
{
	if (!AttachParent) return true;
	if (AttachParent->ShearedWorldMatrix) return false;
	const FVector Scale = ParentWorldTransform().GetScale3D();
	return Scale.X > 0.0f && Scale.X == Scale.Y && Scale.Y == Scale.Z;
}

// A static component is fixed once it is registered and its owner is initialized; before that, or
// without an owner, it can still be placed. Setters that are refused return without a word to the
// caller.
bool USceneComponent::CanMove() const
{
	if (Mobility != EComponentMobility::Static || !IsRegistered()) return true;
	const AActor* MyOwner = GetOwner();
	return !MyOwner || !MyOwner->IsActorInitialized();
}

// Recomputes the world transform from the relative one and the parent's current world, then
// descends. The parent has to be up to date already, which is why children are visited last.
void USceneComponent::PropagateTransformUpdate(ETeleportType Teleport)
{
	const FTransform Relative = GetRelativeTransform();
	FTransform World = Relative;
	bool bSheared = false;
	if (AttachParent)
	{
		const FTransform Parent = ParentWorldTransform();
		const bool bAbsolute = bAbsoluteLocation || bAbsoluteRotation || bAbsoluteScale;
		if (!bAbsolute && (AttachParent->ShearedWorldMatrix || !KeepsAxesSquare(Parent.GetScale3D())))
		{
			// The product may shear: it is made from the matrices, and kept when it does.
			const FMatrix Matrix = Relative.ToMatrixWithScale() * AttachParent->GetComponentToWorldMatrix();
			World = FTransform(Matrix);
			if (HasShear(Matrix))
			{
				bSheared = true;
				if (!ShearedWorldMatrix) ShearedWorldMatrix = std::make_unique<FMatrix>();
				*ShearedWorldMatrix = Matrix;
			}
		}
		else
		{
			World = Relative * Parent;
			// An absolute part overwrites what the product gave, so its relative value is read as
			// a world value: location 5 below a parent at 10 ends at 5, not 15.
			if (bAbsoluteLocation) World.SetTranslation(Relative.GetTranslation());
			if (bAbsoluteRotation) World.SetRotation(Relative.GetRotation());
			if (bAbsoluteScale) World.SetScale3D(Relative.GetScale3D());
		}
	}
	// A matrix left from an earlier update would be taken by UpdateBounds and the children for the
	// current world.
	if (!bSheared) ShearedWorldMatrix.reset();
	ComponentToWorld = World;
	UpdateBounds();
	MarkRenderTransformDirty();
	OnUpdateTransform(Teleport);
	for (USceneComponent* Child : ChildrenSnapshot(AttachChildren))
	{
		// The hooks run on the way down may destroy a child that is still in the snapshot, hence
		// the check.
		if (IsValid(Child)) Child->PropagateTransformUpdate(Teleport);
	}
}

// The common end of the setters that work with quaternions. The quaternion is cached as given and
// the rotator derived from it is noted as its source, so the next read returns the exact
// quaternion and does not convert back from angles. Overlaps are updated only after the whole
// subtree has moved, so they see no half-moved children.
void USceneComponent::SetRelativeTransformInternal(const FVector& Location, const FQuat& Rotation, const FVector& Scale, ETeleportType Teleport)
{
	if (!CanMove()) return;
	RelativeLocation = Location;
	RelativeRotationCache = Rotation;
	RelativeRotation = Rotation.Rotator();
	RelativeRotationCacheSource = RelativeRotation;
	RelativeScale3D = Scale;
	PropagateTransformUpdate(Teleport);
	UpdateOverlaps();
}

void USceneComponent::SetRelativeLocation(FVector NewLocation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	SetRelativeTransformInternal(NewLocation, GetRelativeTransform().GetRotation(), RelativeScale3D, Teleport);
}

// Does not go through SetRelativeTransformInternal, which would derive the rotator from the
// quaternion: a yaw of 270 could then read back as -90.
void USceneComponent::SetRelativeRotation(FRotator NewRotation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	if (!CanMove()) return;
	// Keeps the rotator exactly as given.
	RelativeRotation = NewRotation;
	RelativeRotationCache = NewRotation.Quaternion();
	RelativeRotationCacheSource = NewRotation;
	PropagateTransformUpdate(Teleport);
	UpdateOverlaps();
}

void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	SetRelativeTransformInternal(RelativeLocation, NewRotation, RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(
	FVector NewLocation, FRotator NewRotation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	if (!CanMove()) return;
	RelativeLocation = NewLocation;
	RelativeRotation = NewRotation;
	RelativeRotationCache = NewRotation.Quaternion();
	RelativeRotationCacheSource = NewRotation;
	PropagateTransformUpdate(Teleport);
	UpdateOverlaps();
}

void USceneComponent::SetRelativeLocationAndRotation(
	FVector NewLocation, const FQuat& NewRotation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	SetRelativeTransformInternal(NewLocation, NewRotation, RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeScale3D(FVector NewScale3D)
{
	SetRelativeTransformInternal(RelativeLocation, GetRelativeTransform().GetRotation(), NewScale3D, ETeleportType::None);
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	SetRelativeTransformInternal(NewTransform.GetTranslation(), NewTransform.GetRotation(), NewTransform.GetScale3D(), Teleport);
}

void USceneComponent::AddLocalOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The offset is turned by the relative rotation but not scaled: with a relative yaw of 90
	// degrees, (5, 0, 0) moves the component by (0, 5, 0) in its parent's space.
	const FVector Offset = GetRelativeTransform().GetRotation().RotateVector(DeltaLocation);
	SetRelativeLocation(RelativeLocation + Offset, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddLocalRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The delta stands on the right and so applies first, turning about the component's own axes;
	// AddWorldRotation puts it on the left to turn about the world's.
	const FQuat NewRotation = GetRelativeTransform().GetRotation() * DeltaRotation.Quaternion();
	SetRelativeRotation(NewRotation, bSweep, OutSweepHitResult, Teleport);
}

// Changes only the parts whose flags are set; the others keep their current relative values. A
// part that is absolute, or has no parent, takes the world value as it is, and the rest is taken
// back into the parent's space.
void USceneComponent::ApplyWorldTransform(const FTransform& NewWorld, bool bLocation, bool bRotation, bool bScale, ETeleportType Teleport)
{
	const FTransform Current = GetRelativeTransform();
	FVector Location = Current.GetTranslation();
	FQuat Rotation = Current.GetRotation();
	FVector Scale = Current.GetScale3D();
	const FTransform Parent = ParentWorldTransform();
	const bool bAttached = AttachParent != nullptr;
	// Below a mirrored, unevenly scaled or sheared parent, rotation and scale
	// come out of the matrices together.
	const bool bPlainParent = HasPlainParent();
	const FTransform Kept = bPlainParent ? FTransform() : RelativeFromWorld(NewWorld.ToMatrixWithScale());
	if (bLocation && bAttached && !bAbsoluteLocation)
	{
		// Without shear the parent's transform can be inverted for a point, even with uneven
		// scale: a parent at 10 with scale 2 turns the world position 16 into 3.
		Location = AttachParent->ShearedWorldMatrix ? Kept.GetTranslation() : Parent.InverseTransformPosition(NewWorld.GetTranslation());
	}
	else if (bLocation)
	{
		Location = NewWorld.GetTranslation();
	}
	if (bRotation)
	{
		// Below a plain parent the parent's turn is simply undone: at a parent yaw of 30 degrees,
		// a world yaw of 90 becomes 60.
		Rotation = !bAttached || bAbsoluteRotation ? NewWorld.GetRotation()
			: bPlainParent                         ? Parent.GetRotation().Inverse() * NewWorld.GetRotation()
												   : Kept.GetRotation();
		Rotation.Normalize();
	}
	if (bScale)
	{
		Scale = !bAttached || bAbsoluteScale ? NewWorld.GetScale3D()
			: bPlainParent                   ? SafeScaleDivide(NewWorld.GetScale3D(), Parent.GetScale3D())
											 : Kept.GetScale3D();
	}
	SetRelativeTransformInternal(Location, Rotation, Scale, Teleport);
}

void USceneComponent::SetWorldLocation(FVector NewLocation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	// Starting from the current world transform gives the matrix path below a parent that is not
	// plain sensible values for the parts that stay.
	FTransform Target = ComponentToWorld;
	Target.SetTranslation(NewLocation);
	ApplyWorldTransform(Target, true, false, false, Teleport);
}

void USceneComponent::SetWorldRotation(FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldRotation(NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	FTransform Target = ComponentToWorld;
	Target.SetRotation(NewRotation);
	ApplyWorldTransform(Target, false, true, false, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(
	FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(
	FVector NewLocation, const FQuat& NewRotation, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	FTransform Target = ComponentToWorld;
	Target.SetTranslation(NewLocation);
	Target.SetRotation(NewRotation);
	ApplyWorldTransform(Target, true, true, false, Teleport);
}

void USceneComponent::SetWorldScale3D(FVector NewScale)
{
	FTransform Target = ComponentToWorld;
	Target.SetScale3D(NewScale);
	ApplyWorldTransform(Target, false, false, true, ETeleportType::None);
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool /*bSweep*/, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	ResetSweepResult(OutSweepHitResult);
	if (!CanMove()) return;
	// With no absolute part, all three values come out of one matrix product, which suits any kind
	// of parent. Otherwise ApplyWorldTransform decides part by part.
	if (AttachParent && !bAbsoluteLocation && !bAbsoluteRotation && !bAbsoluteScale)
	{
		const FTransform Relative = RelativeFromWorld(NewTransform.ToMatrixWithScale());
		SetRelativeTransformInternal(Relative.GetTranslation(), Relative.GetRotation(), Relative.GetScale3D(), Teleport);
		return;
	}
	ApplyWorldTransform(NewTransform, true, true, true, Teleport);
}

void USceneComponent::AddWorldOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldLocation(GetComponentLocation() + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	AddWorldRotation(DeltaRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldRotation(const FQuat& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldRotation(DeltaRotation * GetComponentQuat(), bSweep, OutSweepHitResult, Teleport);
}

// The relative values keep their numbers and are only read differently, so the component may jump:
// location 5 below a parent at 10 goes from 15 to 5 when it becomes absolute.
void USceneComponent::SetAbsolute(bool bNewAbsoluteLocation, bool bNewAbsoluteRotation, bool bNewAbsoluteScale)
{
	bAbsoluteLocation = bNewAbsoluteLocation;
	bAbsoluteRotation = bNewAbsoluteRotation;
	bAbsoluteScale = bNewAbsoluteScale;
	PropagateTransformUpdate(ETeleportType::None);
}

void USceneComponent::SetMobility(EComponentMobility::Type NewMobility)
{
	if (Mobility == NewMobility) return;
	Mobility = NewMobility;
	++HierarchyGeneration;
	// No render state takes the mobility: a part made movable for a move
	// and static again keeps its proxy.
}

// Attaches at once and keeps the relative values, which now count from the new parent. A null
// parent is refused by AttachToComponent and so does not detach.
void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	if (AttachParent == InParent && AttachSocketName == InSocketName) return;
	AttachToComponent(InParent, FAttachmentTransformRules::KeepRelativeTransform, InSocketName);
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	// No parent, the component itself, a parent below this component (a loop), or one that is going away.
	// (Without children of its own the component has nothing below it.)
	if (!Parent || Parent == this || (AttachChildren.Num() > 0 && Parent->IsAttachedTo(this)) || !IsValid(Parent) || IsPendingKill())
	{
		return false;
	}
	// Already in place: this counts as success, but the rules are not applied, so a snap to the
	// same parent and socket moves nothing.
	if (Parent == AttachParent && SocketName == AttachSocketName) return true;

	// The old placement is read before the parent changes, since the rules below are worked out
	// from it.
	const FTransform OldWorld = ComponentToWorld;
	const FMatrix OldWorldMatrix = GetComponentToWorldMatrix();
	const FTransform OldRelative = GetRelativeTransform();
	// The old link is cut by hand, because DetachFromComponent would also update transforms and
	// overlaps for a place the component is about to leave.
	if (AttachParent)
	{
		AttachParent->AttachChildren.Remove(this);
		AttachParent = nullptr;
	}
	AttachParent = Parent;
	AttachSocketName = SocketName;
	Parent->AttachChildren.Add(this);
	++HierarchyGeneration;

	// Depends on the new parent and socket name, so both have to be set by now.
	const FTransform ParentTransform = ParentWorldTransform();
	// What keeps the world matrix, made only when a rule asks for it.
	const bool bKeepsWorld = AttachmentRules.LocationRule == EAttachmentRule::KeepWorld ||
		AttachmentRules.RotationRule == EAttachmentRule::KeepWorld || AttachmentRules.ScaleRule == EAttachmentRule::KeepWorld;
	const FTransform Kept = bKeepsWorld ? RelativeFromWorld(OldWorldMatrix) : FTransform();
	const bool bPlainParent = HasPlainParent();
	FVector Location = OldRelative.GetTranslation();
	FQuat Rotation = OldRelative.GetRotation();
	FVector Scale = OldRelative.GetScale3D();
	switch (AttachmentRules.LocationRule)
	{
	case EAttachmentRule::KeepRelative:
		break;
	case EAttachmentRule::KeepWorld:
		Location = bAbsoluteLocation ? OldWorld.GetTranslation() : Kept.GetTranslation();
		break;
	case EAttachmentRule::SnapToTarget:
		// An absolute location is a world value, so snapping stores the target's world position; a
		// relative one becomes zero. Rotation and scale follow the same pattern.
		Location = bAbsoluteLocation ? ParentTransform.GetTranslation() : FVector::ZeroVector;
		break;
	}
	switch (AttachmentRules.RotationRule)
	{
	case EAttachmentRule::KeepRelative:
		break;
	case EAttachmentRule::KeepWorld:
		Rotation = bAbsoluteRotation ? OldWorld.GetRotation()
			: bPlainParent           ? ParentTransform.GetRotation().Inverse() * OldWorld.GetRotation()
									 : Kept.GetRotation();
		Rotation.Normalize();
		break;
	case EAttachmentRule::SnapToTarget:
		Rotation = bAbsoluteRotation ? ParentTransform.GetRotation() : FQuat::Identity;
		break;
	}
	switch (AttachmentRules.ScaleRule)
	{
	case EAttachmentRule::KeepRelative:
		break;
	case EAttachmentRule::KeepWorld:
		// Below a plain parent of scale 2, an old world scale of 3 is stored as 1.5, which
		// multiplies back to 3.
		Scale = bAbsoluteScale ? OldWorld.GetScale3D()
			: bPlainParent     ? SafeScaleDivide(OldWorld.GetScale3D(), ParentTransform.GetScale3D())
							   : Kept.GetScale3D();
		break;
	case EAttachmentRule::SnapToTarget:
		Scale = bAbsoluteScale ? ParentTransform.GetScale3D() : FVector(1.0f);
		break;
	}
	// Written directly, not through SetRelativeTransformInternal, whose CanMove check would drop
	// the new values for a static component in play while the link had already changed.
	RelativeLocation = Location;
	RelativeRotationCache = Rotation;
	RelativeRotation = Rotation.Rotator();
	RelativeRotationCacheSource = RelativeRotation;
	RelativeScale3D = Scale;
	PropagateTransformUpdate(ETeleportType::None);
	UpdateOverlaps();
	return true;
}

// A part that keeps the world takes the old world value as its relative one; any other keeps its
// relative number, which now counts from the world's origin. Shear does not survive, because
// without a parent PropagateTransformUpdate drops the matrix.
void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
	if (!AttachParent) return;
	const FTransform OldWorld = ComponentToWorld;
	AttachParent->AttachChildren.Remove(this);
	AttachParent = nullptr;
	++HierarchyGeneration;
	AttachSocketName = NAME_None;

	if (DetachmentRules.LocationRule == EDetachmentRule::KeepWorld) RelativeLocation = OldWorld.GetTranslation();
	if (DetachmentRules.RotationRule == EDetachmentRule::KeepWorld)
	{
		RelativeRotationCache = OldWorld.GetRotation();
		RelativeRotation = RelativeRotationCache.Rotator();
		RelativeRotationCacheSource = RelativeRotation;
	}
	if (DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld) RelativeScale3D = OldWorld.GetScale3D();
	PropagateTransformUpdate(ETeleportType::None);
	UpdateOverlaps();
}

void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
	Children.Reset();
	if (!bIncludeAllDescendants)
	{
		Children.Append(AttachChildren);
		return;
	}
	// Depth first, each child before its own children.
	absl::InlinedVector<const USceneComponent*, 16> Stack;
	// Pushed in reverse, so that the first child is popped first. If A and B are the children and
	// C is below A, the result is A, C, B.
	for (int32 I = AttachChildren.Num() - 1; I >= 0; --I) Stack.push_back(AttachChildren[I]);
	while (!Stack.empty())
	{
		const USceneComponent* Next = Stack.back();
		Stack.pop_back();
		Children.Add(const_cast<USceneComponent*>(Next));
		for (int32 I = Next->AttachChildren.Num() - 1; I >= 0; --I) Stack.push_back(Next->AttachChildren[I]);
	}
}

// Walks up the parents, so a component is not attached to itself. The walk ends because
// AttachToComponent refuses loops.
bool USceneComponent::IsAttachedTo(const USceneComponent* Other) const
{
	if (!Other) return false;
	for (const USceneComponent* Next = AttachParent; Next; Next = Next->AttachParent)
	{
		if (Next == Other) return true;
	}
	return false;
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	// Descendants are gathered before any notification, which could change the tree. They are
	// handled even when this component already has the wanted value, and only those whose flag
	// really changes are notified.
	TArray<USceneComponent*> Targets;
	if (bPropagateToChildren) GetChildrenComponents(true, Targets);
	if (bVisible != bNewVisibility)
	{
		bVisible = bNewVisibility;
		OnVisibilityChanged();
	}
	for (USceneComponent* Child : Targets)
	{
		if (IsValid(Child) && Child->bVisible != bNewVisibility)
		{
			Child->bVisible = bNewVisibility;
			Child->OnVisibilityChanged();
		}
	}
}

void USceneComponent::SetHiddenInGame(bool NewHidden, bool bPropagateToChildren)
{
	TArray<USceneComponent*> Targets;
	if (bPropagateToChildren) GetChildrenComponents(true, Targets);
	if (bHiddenInGame != NewHidden)
	{
		bHiddenInGame = NewHidden;
		OnHiddenInGameChanged();
	}
	for (USceneComponent* Child : Targets)
	{
		if (IsValid(Child) && Child->bHiddenInGame != NewHidden)
		{
			Child->bHiddenInGame = NewHidden;
			Child->OnHiddenInGameChanged();
		}
	}
}

void USceneComponent::OnVisibilityChanged()
{
	MarkRenderStateDirty();
}

void USceneComponent::OnHiddenInGameChanged()
{
	MarkRenderStateDirty();
}

// A plain scene component has no extent, so its bounds are a point at its location.
FBoxSphereBounds USceneComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0f);
}

void USceneComponent::UpdateBounds()
{
	// A sheared world: the local bounds' box carried through the matrix.
	Bounds = ShearedWorldMatrix ? FBoxSphereBounds(CalcBounds(FTransform::Identity).GetBox().TransformBy(*ShearedWorldMatrix))
								: CalcBounds(ComponentToWorld);
	OnBoundsUpdated();
}

// There is no shape to test at this level, so the call is only passed on to the children.
void USceneComponent::UpdateOverlaps()
{
	for (USceneComponent* Child : ChildrenSnapshot(AttachChildren))
	{
		if (IsValid(Child)) Child->UpdateOverlaps();
	}
}

void USceneComponent::OnRegister()
{
	Super::OnRegister();
	// The relative values may have been written directly before registration, so the world
	// transform and bounds are brought up to date here.
	PropagateTransformUpdate(ETeleportType::None);
}

void USceneComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
	const bool bPromoteChildren = bDestroyingHierarchy;
	// Parent and owner are noted first, as detaching clears AttachParent.
	USceneComponent* const OldParent = AttachParent;
	AActor* const MyOwner = GetOwner();
	USceneComponent* Promoted = nullptr;
	DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	// Walks over a copy, because attaching or detaching a child takes it out of AttachChildren.
	for (USceneComponent* Child : TArray<USceneComponent*>(AttachChildren))
	{
		if (!IsValid(Child)) continue;
		// Promoted children move up to the former parent. Without one, or without promotion, they
		// are detached, and both ways ask to keep their place in the world.
		if (bPromoteChildren && OldParent)
			Child->AttachToComponent(OldParent, FAttachmentTransformRules::KeepWorldTransform);
		else
			Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		// The first valid child of the same owner becomes the actor's root if this component was
		// it. A child of another actor is passed over, and without promotion the root is set to
		// null.
		if (bPromoteChildren && !Promoted && Child->GetOwner() == MyOwner) Promoted = Child;
	}
	if (MyOwner && MyOwner->GetRootComponent() == this) MyOwner->SetRootComponent(Promoted);
	Super::OnComponentDestroyed(bDestroyingHierarchy);
}

void USceneComponent::BeginDestroy()
{
	// Counted here because the links below are partly cut by hand, without DetachFromComponent and
	// its own count.
	++HierarchyGeneration;
	if (AttachParent)
	{
		AttachParent->AttachChildren.Remove(this);
		AttachParent = nullptr;
	}
	// Children of other, living actors stay where they are in the world;
	// those that go as well are only let go.
	for (USceneComponent* Child : TArray<USceneComponent*>(AttachChildren))
	{
		if (!Child) continue;
		const AActor* ChildOwner = Child->GetOwner();
		if (Child->IsPendingKill() || (ChildOwner && ChildOwner != GetOwner() && ChildOwner->IsActorBeingDestroyed()))
		{
			// No transform update for a child that is going away too; its pointer is cleared so
			// that it does not refer to this component any longer.
			Child->AttachParent = nullptr;
			continue;
		}
		Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	}
	// Detached children have removed themselves, but those only let go are still listed.
	AttachChildren.Reset();
	Super::BeginDestroy();
}
