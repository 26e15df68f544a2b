/*
 * Decides which primitives a frame's views can see by testing bounding boxes against camera
 * frustums. ForCamera builds one frustum, or two in stereo, and a box is seen when at least one of
 * them keeps it. The gather methods walk either a plain list of primitives or the kept table; the
 * table walk asks Locate about groups, then blocks, and tests single entries only in blocks that
 * straddle an edge. A culling without frustums, like a frustum without planes, sees everything.
 */
#include "Rendering/ViewCulling.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/PlayerCameraManager.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/SceneCullingTable.h"
#include "IHeadMountedDisplay.h"
#include "World/Engine.h"

#include <cmath>

namespace
{
// Rounding in the plane test must not drop a primitive that touches an edge.
constexpr float RelativeSlack = 1e-5f;
}

FViewFrustum FViewFrustum::FromView(const FVector& Eye, const FRotator& Rotation, float HorizontalFOVDegrees, float AspectRatio)
{
	FViewFrustum Frustum;
	Frustum.Eye = Eye;
	// Written as negated comparisons so that NaN fails them too. Such input leaves NumPlanes at 0,
	// which culls nothing.
	if (!(HorizontalFOVDegrees > 0.0f && HorizontalFOVDegrees < 180.0f) || !(AspectRatio > 0.0f)) return Frustum;
	const FQuat Orientation = Rotation.Quaternion();
	const FVector Forward = Orientation.GetAxisX();
	const FVector Right = Orientation.GetAxisY();
	const FVector Up = Orientation.GetAxisZ();
	// PI / 360 halves the angle and turns it into radians: 90 degrees gives tan 45 = 1, and an
	// aspect ratio of 2 then gives 0.5 vertically.
	const float TanHorizontal = static_cast<float>(std::tan(static_cast<double>(HorizontalFOVDegrees) * (PI / 360.0)));
	const float TanVertical = TanHorizontal / AspectRatio;
	// A point D from the eye is inside when |D.Right| <= TanHorizontal * D.Forward, and so on.
	Frustum.Normals[0] = Forward;
	Frustum.Normals[1] = Forward * TanHorizontal + Right;
	Frustum.Normals[2] = Forward * TanHorizontal - Right;
	Frustum.Normals[3] = Forward * TanVertical + Up;
	Frustum.Normals[4] = Forward * TanVertical - Up;
	Frustum.NumPlanes = 5;
	// The side normals are longer than 1 (about 1.41 for 90 degrees), which scales the distances
	// measured along them. The sizes let SpanOf scale its rounding allowance alike.
	for (int32 Plane = 0; Plane < Frustum.NumPlanes; ++Plane) Frustum.NormalSizes[Plane] = Frustum.Normals[Plane].Size();
	return Frustum;
}

namespace
{
// Where the bounds lie against one plane: Distance - Radius to Distance +
// Radius, and the rounding that may blur them (at least the distance of the
// farthest corner, with no square root per primitive).
struct FPlaneSpan
{
	float Distance;
	float Radius;
	float Rounding;
};

// Centre is relative to the eye, as the planes pass through it. Radius is the box's half size
// projected on the normal: extent (10, 20, 30) against (1, 0, 0) gives 10. For a centre at (1000,
// 0, 0) and extents of 10, Reach is 1031, so a unit normal allows about 0.01 of rounding.
FPlaneSpan SpanOf(const FViewFrustum& Frustum, int32 Plane, const FVector& Centre, const FBoxSphereBounds& Bounds)
{
	const FVector& Extent = Bounds.BoxExtent;
	const float Reach = std::fabs(Centre.X) + std::fabs(Centre.Y) + std::fabs(Centre.Z) + Extent.X + Extent.Y + Extent.Z + 1.0f;
	const FVector& Normal = Frustum.Normals[Plane];
	return {(Centre | Normal), std::fabs(Normal.X) * Extent.X + std::fabs(Normal.Y) * Extent.Y + std::fabs(Normal.Z) * Extent.Z,
		RelativeSlack * Reach * Frustum.NormalSizes[Plane]};
}
}

bool FViewFrustum::Intersects(const FBoxSphereBounds& Bounds) const
{
	const FVector Centre = Bounds.Origin - Eye;
	for (int32 Plane = 0; Plane < NumPlanes; ++Plane)
	{
		const FPlaneSpan Span = SpanOf(*this, Plane, Centre, Bounds);
		// Being wholly behind one plane is enough to reject. A box near a corner can be outside
		// the frustum yet behind no single plane; it is kept, which costs a draw but loses no
		// picture.
		if (Span.Distance + Span.Radius < -Span.Rounding) return false;
	}
	return true;
}

bool FViewFrustum::Contains(const FBoxSphereBounds& Bounds) const
{
	const FVector Centre = Bounds.Origin - Eye;
	for (int32 Plane = 0; Plane < NumPlanes; ++Plane)
	{
		const FPlaneSpan Span = SpanOf(*this, Plane, Centre, Bounds);
		// Doubt goes the other way than in Intersects: the nearest corner must clear the plane by
		// more than the rounding, because a box reported as contained has its entries taken
		// without a test.
		if (Span.Distance - Span.Radius <= Span.Rounding) return false;
	}
	return true;
}

FFrameCulling FFrameCulling::ForCamera(const FVector& Location, const FRotator& Rotation, float HorizontalFOVDegrees, float AspectRatio, bool bStereo)
{
	FFrameCulling Culling;
	if (!bStereo)
	{
		Culling.Frustums.Add(FViewFrustum::FromView(Location, Rotation, HorizontalFOVDegrees, AspectRatio));
		return Culling;
	}
	// Each eye moves 3.2 units along the camera's right axis; both keep the same rotation, so
	// their frustums are parallel.
	const FVector HalfStep = Rotation.Quaternion().GetAxisY() * (EyeDistance * 0.5f);
	Culling.Frustums.Add(FViewFrustum::FromView(Location - HalfStep, Rotation, HorizontalFOVDegrees, AspectRatio));
	Culling.Frustums.Add(FViewFrustum::FromView(Location + HalfStep, Rotation, HorizontalFOVDegrees, AspectRatio));
	return Culling;
}

FFrameCulling FFrameCulling::ForPlayerCamera(const APlayerCameraManager* Camera)
{
	const FMinimalViewInfo View = Camera ? Camera->GetCameraCachePOV() : FMinimalViewInfo();
	const bool bStereo = GEngine && GEngine->HMDDevice.IsValid() && GEngine->HMDDevice->IsStereoEnabled();
	return ForCamera(View.Location, View.Rotation, View.FOV, View.AspectRatio, bStereo);
}

bool FFrameCulling::IsSeen(const FBoxSphereBounds& Bounds) const
{
	for (const FViewFrustum& Frustum : Frustums)
	{
		if (Frustum.Intersects(Bounds)) return true;
	}
	return Frustums.Num() == 0;
}

void FFrameCulling::GatherSeenProxies(const TArray<UPrimitiveComponent*>& Primitives, TArray<const FPrimitiveSceneProxy*>& OutProxies) const
{
	for (const UPrimitiveComponent* Primitive : Primitives) AddIfSeen(Primitive, OutProxies);
}

// Groups, blocks and entries are walked upwards, so entries are appended in table order.
// OutEntries is not emptied first.
void FFrameCulling::GatherSeenInTable(const FSceneCullingTable& Table, TArray<int32>& OutEntries) const
{
	// For ranges already known to be in view: bounds are skipped, but hidden entries must still be
	// left out.
	const auto AddShown = [&](int32 First, int32 Last) {
		for (int32 Entry = First; Entry < Last; ++Entry)
		{
			if (Table.IsEntryShown(Entry)) OutEntries.Add(Entry);
		}
	};
	const auto AddSeen = [&](int32 First, int32 Last) {
		for (int32 Entry = First; Entry < Last; ++Entry)
		{
			if (Table.IsEntryShown(Entry) && IsSeen(Table.GetEntryBounds(Entry))) OutEntries.Add(Entry);
		}
	};
	const int32 NumEntries = Table.NumEntries();
	constexpr int32 EntriesPerGroup = FSceneCullingTable::EntriesPerBlock * FSceneCullingTable::BlocksPerGroup;
	for (int32 Group = 0; Group < Table.NumGroups(); ++Group)
	{
		const FWorldQueryIndex::ERegion GroupRegion = Locate(Table.GetGroupBox(Group));
		if (GroupRegion == FWorldQueryIndex::ERegion::Outside) continue;
		if (GroupRegion == FWorldQueryIndex::ERegion::Inside)
		{
			// The last group may be partly filled, so its end is capped at the number of entries.
			AddShown(Group * EntriesPerGroup, FMath::Min((Group + 1) * EntriesPerGroup, NumEntries));
			continue;
		}
		const int32 LastBlock = FMath::Min((Group + 1) * FSceneCullingTable::BlocksPerGroup, Table.NumBlocks());
		for (int32 Block = Group * FSceneCullingTable::BlocksPerGroup; Block < LastBlock; ++Block)
		{
			const int32 First = Block * FSceneCullingTable::EntriesPerBlock;
			const int32 Last = FMath::Min(First + FSceneCullingTable::EntriesPerBlock, NumEntries);
			switch (Locate(Table.GetBlockBox(Block)))
			{
			case FWorldQueryIndex::ERegion::Outside:
				break;
			case FWorldQueryIndex::ERegion::Inside:
				AddShown(First, Last);
				break;
			case FWorldQueryIndex::ERegion::Touching:
				AddSeen(First, Last);
				break;
			}
		}
	}
}

FWorldQueryIndex::ERegion FFrameCulling::Locate(const FDynamicBoxTree::FBounds& Box) const
{
	// Widened by the rounding of centre and extent, so that the box tested
	// holds the whole of Box (inside only when the wider box is).
	const FVector Centre = (Box.Min + Box.Max) * 0.5f;
	const FVector Extent = (Box.Max - Box.Min) * 0.5f;
	const float Rounding = 1e-6f * (Box.Min.GetAbsMax() + Box.Max.GetAbsMax());
	// The sphere radius is 0 because the plane tests read only the origin and box extent.
	const FBoxSphereBounds Bounds(Centre, Extent + FVector(Rounding), 0.0f);
	if (Frustums.Num() == 0) return FWorldQueryIndex::ERegion::Inside;
	bool bTouching = false;
	for (const FViewFrustum& Frustum : Frustums)
	{
		// One eye holding the whole box is enough. A box that the two eyes cover only between them
		// counts as touching, and its parts are then tested one by one.
		if (Frustum.Contains(Bounds)) return FWorldQueryIndex::ERegion::Inside;
		bTouching = bTouching || Frustum.Intersects(Bounds);
	}
	return bTouching ? FWorldQueryIndex::ERegion::Touching : FWorldQueryIndex::ERegion::Outside;
}

void FFrameCulling::AddIfSeen(const UPrimitiveComponent* Primitive, TArray<const FPrimitiveSceneProxy*>& OutProxies) const
{
	// The proxy first: a primitive's is there while the primitive is (if gone, not yet collected).
	const FPrimitiveSceneProxy* Proxy = Primitive ? Primitive->SceneProxy : nullptr;
	if (Proxy && !Proxy->DrawsNothing() && IsValid(Primitive) && IsSeen(Proxy->GetBounds())) OutProxies.Add(Proxy);
}
