#include "Rendering/MeshShape.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double Pi = 3.14159265358979323846;
// Around the round shapes' axis, and from pole to pole of the sphere.
constexpr int32 RoundSegments = 32;
constexpr int32 SphereRings = 16;

// Builds in the unit box [-1, 1]^3; Fit takes it to the bounds.
class FShapeBuilder
{
public:
	explicit FShapeBuilder(FMeshShape& InShape) : Shape(InShape) {}

	uint32 Vertex(const FVector& Position, const FVector& Normal, const FVector2D& UV)
	{
		Shape.Positions.push_back(Position);
		Shape.Normals.push_back(Normal);
		Shape.UVs.push_back(UV);
		return static_cast<uint32>(Shape.Positions.size() - 1);
	}

	// Winds A, B, C clockwise as seen from the side the normals point to,
	// whatever order the caller gave.
	void Triangle(uint32 A, uint32 B, uint32 C)
	{
		const std::vector<FVector>& P = Shape.Positions;
		const FVector Face = (P[B] - P[A]) ^ (P[C] - P[A]);
		const FVector Outward = Shape.Normals[A] + Shape.Normals[B] + Shape.Normals[C];
		if ((Face | Outward) > 0.0f) std::swap(B, C);
		Shape.Indices.insert(Shape.Indices.end(), {A, B, C});
	}

	void Quad(uint32 A, uint32 B, uint32 C, uint32 D)
	{
		Triangle(A, B, C);
		Triangle(A, C, D);
	}

	// A flat side at Normal (an axis), cut into Slices strips along X when it lies parallel to X.
	void BoxSide(const FVector& Normal, int32 Slices)
	{
		// Two axes spanning the side: U along X where the side allows it.
		const FVector U = FMath::Abs(Normal.X) > 0.5f ? FVector(0.0f, 1.0f, 0.0f) : FVector(1.0f, 0.0f, 0.0f);
		const FVector V = Normal ^ U;
		const int32 Strips = FMath::Abs(Normal.X) > 0.5f ? 1 : Slices;
		const uint32 First = static_cast<uint32>(Shape.Positions.size());
		for (int32 Step = 0; Step <= Strips; ++Step)
		{
			const float Along = -1.0f + 2.0f * float(Step) / float(Strips);
			const float Texture = float(Step) / float(Strips);
			Vertex(Normal + U * Along - V, Normal, FVector2D(Texture, 1.0f));
			Vertex(Normal + U * Along + V, Normal, FVector2D(Texture, 0.0f));
		}
		for (int32 Step = 0; Step < Strips; ++Step)
		{
			const uint32 A = First + uint32(Step) * 2;
			Quad(A, A + 2, A + 3, A + 1);
		}
	}

	void Box(int32 Slices)
	{
		for (int32 Axis = 0; Axis < 3; ++Axis)
		{
			for (float Sign : {1.0f, -1.0f})
			{
				FVector Normal = FVector::ZeroVector;
				Normal[Axis] = Sign;
				BoxSide(Normal, Slices);
			}
		}
	}

	void Sphere()
	{
		for (int32 Ring = 0; Ring <= SphereRings; ++Ring)
		{
			const double Theta = Pi * Ring / SphereRings;
			for (int32 Segment = 0; Segment <= RoundSegments; ++Segment)
			{
				const double Phi = 2.0 * Pi * Segment / RoundSegments;
				const FVector Normal(float(std::sin(Theta) * std::cos(Phi)), float(std::sin(Theta) * std::sin(Phi)), float(std::cos(Theta)));
				Vertex(Normal, Normal, FVector2D(float(Segment) / RoundSegments, float(Ring) / SphereRings));
			}
		}
		for (int32 Ring = 0; Ring < SphereRings; ++Ring)
		{
			for (int32 Segment = 0; Segment < RoundSegments; ++Segment)
			{
				const uint32 A = uint32(Ring * (RoundSegments + 1) + Segment);
				const uint32 B = A + RoundSegments + 1;
				// The rings at the poles are one point: one triangle there.
				if (Ring > 0) Triangle(A, A + 1, B);
				if (Ring < SphereRings - 1) Triangle(A + 1, B + 1, B);
			}
		}
	}

	void Cylinder()
	{
		const uint32 First = static_cast<uint32>(Shape.Positions.size());
		for (int32 Segment = 0; Segment <= RoundSegments; ++Segment)
		{
			const double Phi = 2.0 * Pi * Segment / RoundSegments;
			const FVector Normal(float(std::cos(Phi)), float(std::sin(Phi)), 0.0f);
			const float Texture = float(Segment) / RoundSegments;
			Vertex(Normal + FVector(0.0f, 0.0f, -1.0f), Normal, FVector2D(Texture, 1.0f));
			Vertex(Normal + FVector(0.0f, 0.0f, 1.0f), Normal, FVector2D(Texture, 0.0f));
		}
		for (int32 Segment = 0; Segment < RoundSegments; ++Segment)
		{
			const uint32 A = First + uint32(Segment) * 2;
			Quad(A, A + 2, A + 3, A + 1);
		}
		for (float Side : {1.0f, -1.0f})
		{
			const FVector Normal(0.0f, 0.0f, Side);
			const uint32 Centre = Vertex(Normal, Normal, FVector2D(0.5f, 0.5f));
			for (int32 Segment = 0; Segment <= RoundSegments; ++Segment)
			{
				const double Phi = 2.0 * Pi * Segment / RoundSegments;
				const float X = float(std::cos(Phi));
				const float Y = float(std::sin(Phi));
				Vertex(FVector(X, Y, Side), Normal, FVector2D(0.5f + 0.5f * X, 0.5f - 0.5f * Y));
			}
			for (int32 Segment = 0; Segment < RoundSegments; ++Segment) Triangle(Centre, Centre + 1 + uint32(Segment), Centre + 2 + uint32(Segment));
		}
	}

	// From the unit box to Bounds; normals follow the scale (as the inverse
	// transpose takes them), so a flat box keeps its sides' normals.
	void Fit(const FBox& Bounds)
	{
		const FVector Centre = Bounds.GetCenter();
		const FVector Extent = Bounds.GetExtent();
		for (FVector& Position : Shape.Positions) Position = Centre + Position * Extent;
		const FVector Cofactors(Extent.Y * Extent.Z, Extent.X * Extent.Z, Extent.X * Extent.Y);
		for (FVector& Normal : Shape.Normals)
		{
			const FVector Scaled = Normal * Cofactors;
			// Scaled to about 1 first: a tiny mesh's normals would fall below the normalisation's threshold.
			const float Largest = Scaled.GetAbsMax();
			if (Largest > 0.0f) Normal = (Scaled / Largest).GetSafeNormal();
		}
	}

private:
	FMeshShape& Shape;
};
}

FBox FMeshShape::GetBox() const
{
	FBox Box(ForceInit);
	for (const FVector& Position : Positions) Box += Position;
	return Box;
}

FMeshShape MeshShapes::Make(EMeshShapeKind Kind, const FBox& Bounds, int32 SlicesAlongX)
{
	FMeshShape Shape;
	FShapeBuilder Builder(Shape);
	switch (Kind)
	{
	case EMeshShapeKind::Sphere:
		Builder.Sphere();
		break;
	case EMeshShapeKind::Cylinder:
		Builder.Cylinder();
		break;
	case EMeshShapeKind::Cube:
	case EMeshShapeKind::BoundsBox:
		Builder.Box(FMath::Max(1, SlicesAlongX));
		break;
	}
	Builder.Fit(Bounds);
	return Shape;
}
