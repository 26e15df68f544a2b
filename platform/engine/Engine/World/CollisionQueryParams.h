#pragma once

// Parameters of traces: what to ignore, which object types to look for and
// how the trace itself responds to each object type.

#include "World/CollisionTypes.h"

class AActor;
class UPrimitiveComponent;

struct FCollisionQueryParams
{
	// Names the trace (kept for callers and debugging; it does not filter).
	FName TraceTag;
	// Use triangle collision where a component has it; simple shapes otherwise.
	bool bTraceComplex = false;
	bool bReturnFaceIndex = false;
	bool bReturnPhysicalMaterial = false;

	FCollisionQueryParams() = default;
	explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr)
		: TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
	{
		if (InIgnoreActor) AddIgnoredActor(InIgnoreActor);
	}

	void AddIgnoredActor(const AActor* Actor)
	{
		if (Actor) IgnoredActors.AddUnique(Actor);
	}
	void AddIgnoredActors(const TArray<AActor*>& Actors)
	{
		for (const AActor* Actor : Actors) AddIgnoredActor(Actor);
	}
	bool IsIgnored(const AActor* Actor) const { return Actor && IgnoredActors.Contains(Actor); }
	bool IsIgnored(const UPrimitiveComponent* Component) const { return Component && IgnoredComponents.Contains(Component); }

	static const FCollisionQueryParams DefaultQueryParam;

private:
	TArray<const AActor*> IgnoredActors;
	TArray<const UPrimitiveComponent*> IgnoredComponents;
};

inline const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;

// The object types a query by object type looks for.
struct FCollisionObjectQueryParams
{
	enum InitType
	{
		AllObjects,
		AllStaticObjects,
		AllDynamicObjects
	};

	FCollisionObjectQueryParams() = default;
	explicit FCollisionObjectQueryParams(ECollisionChannel ObjectType) { AddObjectTypesToQuery(ObjectType); }
	explicit FCollisionObjectQueryParams(int32 InObjectTypesToQuery) : ObjectTypesToQuery(InObjectTypesToQuery) {}
	explicit FCollisionObjectQueryParams(InitType Init)
	{
		if (Init == AllObjects || Init == AllStaticObjects) AddObjectTypesToQuery(ECC_WorldStatic);
		if (Init == AllObjects || Init == AllDynamicObjects)
		{
			AddObjectTypesToQuery(ECC_WorldDynamic);
			AddObjectTypesToQuery(ECC_Pawn);
			AddObjectTypesToQuery(ECC_PhysicsBody);
			AddObjectTypesToQuery(ECC_Vehicle);
			AddObjectTypesToQuery(ECC_Destructible);
		}
	}

	void AddObjectTypesToQuery(ECollisionChannel ObjectType)
	{
		if (InRange(ObjectType)) ObjectTypesToQuery |= ToBit(ObjectType);
	}
	bool Contains(ECollisionChannel ObjectType) const { return InRange(ObjectType) && (ObjectTypesToQuery & ToBit(ObjectType)) != 0; }

	static const FCollisionObjectQueryParams DefaultObjectQueryParam;

private:
	static bool InRange(ECollisionChannel Channel) { return Channel >= 0 && Channel < NumCollisionChannels; }
	static int32 ToBit(ECollisionChannel Channel) { return static_cast<int32>(1u << static_cast<uint32>(Channel)); }

	int32 ObjectTypesToQuery = 0;
};

inline const FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;

// How a channel trace responds to each object type: a component blocks the
// trace only when both its response to the trace channel and the trace's
// response to the component's object type are Block.
struct FCollisionResponseParams
{
	FCollisionResponseContainer CollisionResponse;

	FCollisionResponseParams() = default;
	explicit FCollisionResponseParams(ECollisionResponse DefaultResponse) : CollisionResponse(DefaultResponse) {}
	explicit FCollisionResponseParams(const FCollisionResponseContainer& Responses) : CollisionResponse(Responses) {}

	static const FCollisionResponseParams DefaultResponseParam;
};

inline const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
