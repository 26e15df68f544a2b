/*
 * Projects a point onto a list of boxes by clamping it into each one and keeping the closest
 * result within the extent. Cost grows with the number of boxes.
 */
#include "AI/NavigationSystem.h"

DEFINE_UCLASS(UNavigationSystem)

void UNavigationSystem::AddNavigableBox(const FBox& Box)
{
	// Invalid boxes are dropped, so the search can rely on Min and Max.
	if (Box.IsValid) Areas.Add(Box);
}

bool UNavigationSystem::ProjectPointToNavigation(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent,
	const FNavAgentProperties* /*AgentProperties*/, const void* /*QueryFilter*/) const
{
	int32 Best = INDEX_NONE;
	FVector BestPoint = FVector::ZeroVector;
	float BestDistanceSquared = 0.0f;
	for (int32 Index = 0; Index < Areas.Num(); ++Index)
	{
		const FBox& Area = Areas[Index];
		// A point inside the box clamps to itself, at distance 0. With X from 0 to 10, a point at
		// 12 gives 10, which passes if Extent.X is at least 2.
		const FVector Nearest(FMath::Clamp(Point.X, Area.Min.X, Area.Max.X), FMath::Clamp(Point.Y, Area.Min.Y, Area.Max.Y),
			FMath::Clamp(Point.Z, Area.Min.Z, Area.Max.Z));
		const FVector Offset = Nearest - Point;
		if (FMath::Abs(Offset.X) > Extent.X || FMath::Abs(Offset.Y) > Extent.Y || FMath::Abs(Offset.Z) > Extent.Z) continue;
		const float DistanceSquared = Offset.SizeSquared();
		// On a tie the box added first wins.
		if (Best != INDEX_NONE && DistanceSquared >= BestDistanceSquared) continue;
		Best = Index;
		BestPoint = Nearest;
		BestDistanceSquared = DistanceSquared;
	}
	if (Best == INDEX_NONE) return false;
	OutLocation.Location = BestPoint;
	OutLocation.NodeRef = Best;
	return true;
}
