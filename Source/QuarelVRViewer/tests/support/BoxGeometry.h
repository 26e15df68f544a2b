#pragma once

// A mesh section whose vertices are the corners of a box (two faces of
// triangles are enough for bounds, collision boxes and traces).

#include "QuarelGeometry.h"

inline TSharedPtr<FQuarelGeometry> MakeBoxGeometry(const FBox& Box)
{
	TSharedPtr<FQuarelGeometry> Geometry = MakeShared<FQuarelGeometry>();
	Geometry->VertexTable = MakeShared<FQuarelVertexTable>();
	Geometry->NormalTable = MakeShared<FQuarelNormalTable>();
	Geometry->IndexTable = MakeShared<FQuarelIndexTable>();
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		const FVector Point((Corner & 1) ? Box.Max.X : Box.Min.X, (Corner & 2) ? Box.Max.Y : Box.Min.Y, (Corner & 4) ? Box.Max.Z : Box.Min.Z);
		Geometry->VertexTable->Elements.Add(Point);
		Geometry->VertexTable->Bounds += Point;
	}
	Geometry->NormalTable->FillZero(8);
	Geometry->IndexTable->Elements = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
	Geometry->Bounds = Geometry->VertexTable->Bounds;
	Geometry->InitVertexFactory();
	return Geometry;
}
