#pragma once

// Engine-wide enumerations and the attachment rules of scene components.

#include "CoreMinimal.h"

namespace EComponentMobility
{
// Static components do not move once their actor is set up (see
// USceneComponent); Movable ones move freely.
enum Type : uint8
{
	Static,
	Stationary,
	Movable
};
}

namespace EEndPlayReason
{
enum Type : uint8
{
	Destroyed,
	LevelTransition,
	EndPlayInEditor,
	RemovedFromWorld,
	Quit
};
}

enum class ETeleportType : uint8
{
	None,
	TeleportPhysics
};

enum ELevelTick
{
	LEVELTICK_TimeOnly,
	LEVELTICK_ViewportsOnly,
	LEVELTICK_All,
	LEVELTICK_PauseTick
};

// Tick functions run group by group in this order (see UWorld::Tick).
enum ETickingGroup
{
	TG_PrePhysics,
	TG_StartPhysics,
	TG_DuringPhysics,
	TG_EndPhysics,
	TG_PostPhysics,
	TG_PostUpdateWork,
	TG_LastDemotable,
	TG_NewlySpawned,
	TG_MAX
};

namespace ECollisionEnabled
{
enum Type : uint8
{
	NoCollision,
	QueryOnly,
	PhysicsOnly,
	QueryAndPhysics
};
}

// What attaching does with each part of the relative transform.
enum class EAttachmentRule : uint8
{
	// The relative value stays; the world value follows the new parent.
	KeepRelative,
	// The world value stays; the relative value is worked out from the parent.
	KeepWorld,
	// The relative value becomes the identity (zero offset, no rotation, unit scale).
	SnapToTarget
};

struct FAttachmentTransformRules
{
	EAttachmentRule LocationRule;
	EAttachmentRule RotationRule;
	EAttachmentRule ScaleRule;
	bool bWeldSimulatedBodies;

	FAttachmentTransformRules(EAttachmentRule InRule, bool bInWeldSimulatedBodies)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}
	FAttachmentTransformRules(
		EAttachmentRule InLocationRule, EAttachmentRule InRotationRule, EAttachmentRule InScaleRule, bool bInWeldSimulatedBodies)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}

	static const FAttachmentTransformRules KeepRelativeTransform;
	static const FAttachmentTransformRules KeepWorldTransform;
	static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
	static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

inline const FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
inline const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld, false);
inline const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale(
	EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false);
inline const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);

enum class EDetachmentRule : uint8
{
	KeepRelative,
	KeepWorld
};

struct FDetachmentTransformRules
{
	EDetachmentRule LocationRule;
	EDetachmentRule RotationRule;
	EDetachmentRule ScaleRule;
	// Accepted for the engine's change tracking; there is no undo here.
	bool bCallModify;

	FDetachmentTransformRules(EDetachmentRule InRule, bool bInCallModify)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bCallModify(bInCallModify)
	{
	}
	FDetachmentTransformRules(EDetachmentRule InLocationRule, EDetachmentRule InRotationRule, EDetachmentRule InScaleRule, bool bInCallModify)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bCallModify(bInCallModify)
	{
	}
	// Keeps relative where the attachment rules keep relative, world otherwise.
	FDetachmentTransformRules(const FAttachmentTransformRules& AttachmentRules, bool bInCallModify)
		: LocationRule(FromAttachment(AttachmentRules.LocationRule)), RotationRule(FromAttachment(AttachmentRules.RotationRule)),
		  ScaleRule(FromAttachment(AttachmentRules.ScaleRule)), bCallModify(bInCallModify)
	{
	}

	static const FDetachmentTransformRules KeepRelativeTransform;
	static const FDetachmentTransformRules KeepWorldTransform;

private:
	static EDetachmentRule FromAttachment(EAttachmentRule Rule)
	{
		return Rule == EAttachmentRule::KeepRelative ? EDetachmentRule::KeepRelative : EDetachmentRule::KeepWorld;
	}
};

inline const FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
inline const FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld, true);
