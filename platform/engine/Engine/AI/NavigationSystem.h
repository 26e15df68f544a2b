#pragma once

// UNavigationSystem: the walkable areas of a level. The stand-in's
// navigation data is a list of boxes set by the level or a test (no mesh is
// built); a point projects onto the nearest point of the nearest box within
// the query extent. A world has none unless one is set
// (UWorld::SetNavigationSystem).

#include "CoreUObject.h"

struct FNavAgentProperties;

// A point on the navigation data.
struct FNavLocation
{
	FNavLocation() = default;
	explicit FNavLocation(const FVector& InLocation) : Location(InLocation) {}

	FVector Location = FVector::ZeroVector;
	// The box it lies in; -1 for none.
	int32 NodeRef = -1;
};

UCLASS()
class UNavigationSystem : public UObject
{
	GENERATED_BODY(UNavigationSystem, UObject)

public:
	void AddNavigableBox(const FBox& Box);

	// False (OutLocation untouched) when no area lies within Extent of the
	// point on every axis. Agent properties and the query filter are ignored.
	bool ProjectPointToNavigation(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent,
		const FNavAgentProperties* AgentProperties = nullptr, const void* QueryFilter = nullptr) const;

private:
	TArray<FBox> Areas;
};
