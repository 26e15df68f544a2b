#include "World/TriangleTraceMesh.h"

#include "Physics/TriMeshCollisionData.h"
#include "World/WorldQueryLimits.h"

#include <embree3/rtcore.h>

#include <limits>
#include <vector>

namespace
{
// One Embree device for the process, made on first use.
RTCDevice GetTraceDevice()
{
	static RTCDevice Device = rtcNewDevice("threads=1");
	return Device;
}
}

struct FTriangleTraceMesh::FImpl
{
	RTCScene Scene = nullptr;
	// Embree index of a triangle -> its index in the caller's list.
	std::vector<int32> FaceIndex;
	std::vector<float> Positions;
	std::vector<uint32> Triangles;
};

FTriangleTraceMesh::FTriangleTraceMesh(const TArray<FVector>& Vertices, const TArray<int32>& Indices) : Impl(std::make_unique<FImpl>())
{
	const int32 NumVertices = Vertices.Num();
	for (int32 Face = 0; Face + 2 < Indices.Num(); Face += 3)
	{
		const int32 A = Indices[Face];
		const int32 B = Indices[Face + 1];
		const int32 C = Indices[Face + 2];
		if (A < 0 || B < 0 || C < 0 || A >= NumVertices || B >= NumVertices || C >= NumVertices) continue;
		// No line a query takes could meet it, and Embree would drop it anyway.
		if (!WorldQueryLimits::Holds(Vertices[A]) || !WorldQueryLimits::Holds(Vertices[B]) || !WorldQueryLimits::Holds(Vertices[C])) continue;
		Impl->Triangles.insert(Impl->Triangles.end(), {uint32(A), uint32(B), uint32(C)});
		Impl->FaceIndex.push_back(Face / 3);
	}
	TriangleCount = static_cast<int32>(Impl->FaceIndex.size());
	RTCDevice Device = GetTraceDevice();
	if (TriangleCount == 0 || !Device) return;

	// Embree reads vertices as float triples with 16 bytes of slack at the end.
	Impl->Positions.resize(static_cast<size_t>(NumVertices) * 3 + 4, 0.0f);
	for (int32 I = 0; I < NumVertices; ++I)
	{
		Impl->Positions[I * 3 + 0] = Vertices[I].X;
		Impl->Positions[I * 3 + 1] = Vertices[I].Y;
		Impl->Positions[I * 3 + 2] = Vertices[I].Z;
	}
	RTCGeometry Geometry = rtcNewGeometry(Device, RTC_GEOMETRY_TYPE_TRIANGLE);
	rtcSetSharedGeometryBuffer(
		Geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, Impl->Positions.data(), 0, sizeof(float) * 3, static_cast<size_t>(NumVertices));
	rtcSetSharedGeometryBuffer(
		Geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, Impl->Triangles.data(), 0, sizeof(uint32) * 3, static_cast<size_t>(TriangleCount));
	rtcCommitGeometry(Geometry);
	Impl->Scene = rtcNewScene(Device);
	rtcAttachGeometry(Impl->Scene, Geometry);
	rtcReleaseGeometry(Geometry);
	rtcCommitScene(Impl->Scene);
}

TSharedPtr<FTriangleTraceMesh> FTriangleTraceMesh::FromCollisionData(const FTriMeshCollisionData& Data)
{
	TArray<int32> Indices;
	Indices.Reserve(Data.Indices.Num() * 3);
	for (const FTriIndices& Triangle : Data.Indices) Indices.Append({Triangle.v0, Triangle.v1, Triangle.v2});
	return MakeShared<FTriangleTraceMesh>(Data.Vertices, Indices);
}

FTriangleTraceMesh::~FTriangleTraceMesh()
{
	if (Impl && Impl->Scene) rtcReleaseScene(Impl->Scene);
}

bool FTriangleTraceMesh::Trace(const FVector& Start, const FVector& End, float& OutTime, FVector& OutNormal, int32& OutFace) const
{
	if (!Impl->Scene) return false;
	// The line in local space: a component's transform may have taken it past what Embree takes.
	if (!WorldQueryLimits::HoldsSegment(Start, End)) return false;
	const FVector Delta = End - Start;
	if (Delta.SizeSquared() < 1.0e-12f) return false;

	RTCIntersectContext Context;
	rtcInitIntersectContext(&Context);
	RTCRayHit RayHit{};
	RayHit.ray.org_x = Start.X;
	RayHit.ray.org_y = Start.Y;
	RayHit.ray.org_z = Start.Z;
	RayHit.ray.dir_x = Delta.X;
	RayHit.ray.dir_y = Delta.Y;
	RayHit.ray.dir_z = Delta.Z;
	RayHit.ray.tnear = 0.0f;
	RayHit.ray.tfar = 1.0f;
	// Debian's Embree is built with ray masks; every geometry takes all rays.
	RayHit.ray.mask = 0xFFFFFFFFu;
	RayHit.ray.flags = 0;
	RayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
	RayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
	rtcIntersect1(Impl->Scene, &Context, &RayHit);
	if (RayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;

	FVector Normal(RayHit.hit.Ng_x, RayHit.hit.Ng_y, RayHit.hit.Ng_z);
	Normal = Normal.GetSafeNormal();
	if ((Normal | Delta) > 0.0f) Normal = -Normal;
	OutTime = RayHit.ray.tfar;
	OutNormal = Normal;
	OutFace = Impl->FaceIndex[RayHit.hit.primID];
	return true;
}
