#pragma once

// Small geometries for the mesh tests, built the way the scene reader
// builds them: tables filled from file values, buffers queued, a geometry
// over them with its vertex factory initialised.

#include "QuarelGeometry.h"

#include <initializer_list>
#include <vector>

namespace MeshFixtures
{
inline TSharedPtr<FQuarelVertexTable> MakeVertexTable(std::initializer_list<double> XYZ)
{
	const std::vector<double> Values(XYZ);
	TSharedPtr<FQuarelVertexTable> Table = MakeShared<FQuarelVertexTable>();
	Table->FillFromFileValues(Values.data(), static_cast<int32>(Values.size()));
	Table->InitBuffer();
	return Table;
}

inline TSharedPtr<FQuarelNormalTable> MakeNormalTable(int32 Count)
{
	std::vector<double> Values;
	for (int32 I = 0; I < Count; ++I) Values.insert(Values.end(), {0.0, 0.0, 1.0});
	TSharedPtr<FQuarelNormalTable> Table = MakeShared<FQuarelNormalTable>();
	Table->FillFromFileValues(Values.data(), static_cast<int32>(Values.size()));
	Table->InitBuffer();
	return Table;
}

inline TSharedPtr<FQuarelUVTable> MakeUVTable(int32 Count)
{
	std::vector<double> Values;
	for (int32 I = 0; I < Count; ++I) Values.insert(Values.end(), {0.5, 0.25});
	TSharedPtr<FQuarelUVTable> Table = MakeShared<FQuarelUVTable>();
	Table->FillFromFileValues(Values.data(), static_cast<int32>(Values.size()));
	Table->InitBuffer();
	return Table;
}

inline TSharedPtr<FQuarelIndexTable> MakeIndexTable(std::initializer_list<uint32> Indices)
{
	const std::vector<uint32> Values(Indices);
	TSharedPtr<FQuarelIndexTable> Table = MakeShared<FQuarelIndexTable>();
	Table->FillFromFileValues(Values.data(), static_cast<int32>(Values.size()));
	Table->InitBuffer();
	return Table;
}

// A geometry over the given positions (file coordinates) and indices, with a
// normal table and one texture channel, its box the vertex table's.
inline TSharedPtr<FQuarelGeometry> MakeGeometry(std::initializer_list<double> XYZ, std::initializer_list<uint32> Indices)
{
	TSharedPtr<FQuarelGeometry> Geometry = MakeShared<FQuarelGeometry>();
	Geometry->VertexTable = MakeVertexTable(XYZ);
	const int32 NumVertices = Geometry->VertexTable->Elements.Num();
	Geometry->NormalTable = MakeNormalTable(NumVertices);
	Geometry->UVTables.Add(MakeUVTable(NumVertices));
	Geometry->IndexTable = MakeIndexTable(Indices);
	Geometry->Bounds = Geometry->VertexTable->Bounds;
	Geometry->InitVertexFactory();
	return Geometry;
}

// A box-shaped section from Min to Max (viewer coordinates): its corners as
// vertices and one triangle, so that its bounds are exactly the box.
inline TSharedPtr<FQuarelGeometry> MakeBoxGeometry(const FVector& Min, const FVector& Max)
{
	// File X is mirrored into the viewer's frame.
	return MakeGeometry({-Min.X, Min.Y, Min.Z, -Max.X, Max.Y, Max.Z, -Min.X, Max.Y, Min.Z}, {0, 1, 2});
}
}
