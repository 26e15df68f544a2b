#pragma once

// What the views of a frame can see: a primitive whose bounds lie wholly
// outside every view's frustum is not drawn. A frustum is the camera's
// field of view (horizontal angle and aspect ratio) from its eye, with no
// far plane; in stereo there is one per eye, each eye half the eye
// distance to the side of the camera, and a primitive either eye sees is
// drawn. The test is on the bounding box and keeps a primitive that
// touches a frustum's edge.

#include "CoreMinimal.h"
#include "World/WorldQueryIndex.h"

struct FViewFrustum
{
	FVector Eye = FVector::ZeroVector;
	// Inward normals, not normalised: the near plane through the eye, then
	// left, right, bottom and top.
	FVector Normals[5];
	float NormalSizes[5] = {};
	int32 NumPlanes = 0;

	// A frustum with no planes sees everything (a field of view of 180
	// degrees or more).
	static FViewFrustum FromView(const FVector& Eye, const FRotator& Rotation, float HorizontalFOVDegrees, float AspectRatio);
	bool Intersects(const FBoxSphereBounds& Bounds) const;
	// The bounds lie wholly inside (false where rounding leaves it in doubt).
	bool Contains(const FBoxSphereBounds& Bounds) const;
};

class FPrimitiveSceneProxy;
class FSceneCullingTable;
class UPrimitiveComponent;

class FFrameCulling
{
public:
	// Distance between the eyes in stereo (world units, centimetres).
	static constexpr float EyeDistance = 6.4f;

	// What the player's camera sees: its view with its field of view, both
	// eyes when the head-mounted display shows stereo; without a camera the
	// world origin looking along +X with the default field of view.
	static FFrameCulling ForPlayerCamera(const class APlayerCameraManager* Camera);
	// The view of the camera, or of both eyes beside it with bStereo.
	static FFrameCulling ForCamera(const FVector& Location, const FRotator& Rotation, float HorizontalFOVDegrees, float AspectRatio, bool bStereo);

	bool IsSeen(const FBoxSphereBounds& Bounds) const;
	// Adds the proxies of the living primitives that are seen, in the order
	// of Primitives; not those that draw nothing. This walk reads each
	// primitive: the world's frames and pictures walk its kept scene instead
	// (below, through UWorld::CullKeptScene), which gives the same proxies
	// but the hidden ones (which draw nothing).
	void GatherSeenProxies(const TArray<UPrimitiveComponent*>& Primitives, TArray<const FPrimitiveSceneProxy*>& OutProxies) const;
	// The entries of the world's kept scene that are seen, in its order
	// (that of the world's primitives): what the list walk above gives,
	// reading no primitive. A group or block of entries out of view is passed
	// by, one wholly in view taken whole.
	void GatherSeenInTable(const FSceneCullingTable& Table, TArray<int32>& OutEntries) const;
	const TArray<FViewFrustum>& GetFrustums() const { return Frustums; }

private:
	FWorldQueryIndex::ERegion Locate(const FDynamicBoxTree::FBounds& Box) const;
	void AddIfSeen(const UPrimitiveComponent* Primitive, TArray<const FPrimitiveSceneProxy*>& OutProxies) const;

	TArray<FViewFrustum> Frustums;
};
