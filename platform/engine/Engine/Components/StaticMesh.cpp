/*
 * Builds mesh assets from their manifest entries and turns their bounds into drawable shapes on
 * demand. The static object at the end hands MakeStaticMesh to the content manifest at program
 * start, and that factory fills in the shape kind, bounds, material slots and collision box.
 * GetRenderGeometry and GetShape then cache what they make from these in mutable members. Nothing
 * here drops the render geometry again, so bounds and shape kind have to be set before it is first
 * asked for.
 */
#include "Components/StaticMesh.h"

#include "Content/ContentManifest.h"
#include "Materials/MaterialInterface.h"
#include "Physics/BodySetup.h"
#include "Rendering/ContentAssetProperties.h"
#include "Rendering/MeshRenderGeometry.h"

DEFINE_UCLASS(UStaticMesh)

const std::shared_ptr<const FMeshRenderGeometry>& UStaticMesh::GetRenderGeometry() const
{
	if (!bRenderGeometryMade)
	{
		// A point or a line of a mesh covers no pixel.
		const FVector Size = LocalBounds.GetSize();
		// A size of (100, 100, 0) counts one flat axis and is still drawn as a plane; (100, 0, 0)
		// counts two and leaves the geometry null.
		const int32 FlatAxes = (Size.X > 0.0f ? 0 : 1) + (Size.Y > 0.0f ? 0 : 1) + (Size.Z > 0.0f ? 0 : 1);
		if (FlatAxes <= 1) RenderGeometry = FMeshRenderGeometry::Make(MakeShape());
		// Set even when nothing was made, so a null result is remembered too.
		bRenderGeometryMade = true;
	}
	return RenderGeometry;
}

const FMeshShape& UStaticMesh::GetShape(int32 SlicesAlongX) const
{
	// There is one cache slot: a call with another slice count overwrites the shape that earlier
	// returned references point to. The count starts at 0, so a first request for 16 slices makes
	// the shape.
	if (SlicedShapeSlices != SlicesAlongX)
	{
		SlicedShape = MakeShape(SlicesAlongX);
		SlicedShapeSlices = SlicesAlongX;
	}
	return SlicedShape;
}

EMeshShapeKind UStaticMesh::ShapeKindOf(const FString& ObjectPath)
{
	const struct
	{
		const TCHAR* Path;
		EMeshShapeKind Kind;
	} BasicShapes[] = {{TEXT("/Engine/BasicShapes/Cube.Cube"), EMeshShapeKind::Cube},
		{TEXT("/Engine/BasicShapes/Sphere.Sphere"), EMeshShapeKind::Sphere},
		{TEXT("/Engine/BasicShapes/Cylinder.Cylinder"), EMeshShapeKind::Cylinder}};
	for (const auto& Shape : BasicShapes)
	{
		if (ObjectPath.Equals(Shape.Path, ESearchCase::IgnoreCase)) return Shape.Kind;
	}
	return EMeshShapeKind::BoundsBox;
}

namespace
{
bool ReadVector(const nlohmann::json& Properties, const char* Key, FVector& Out)
{
	const auto It = Properties.find(Key);
	// Out is written only once all three elements have proved to be numbers, so a failed read
	// leaves it as it was.
	if (It == Properties.end() || !It->is_array() || It->size() != 3) return false;
	for (const auto& Element : *It)
	{
		if (!Element.is_number()) return false;
	}
	Out = FVector((*It)[0].get<float>(), (*It)[1].get<float>(), (*It)[2].get<float>());
	return true;
}

UObject* MakeStaticMesh(const FContentAsset& Asset, UObject* Package, FName Name)
{
	UStaticMesh* Mesh = NewObject<UStaticMesh>(Package, Name, RF_Public);
	Mesh->ShapeKind = UStaticMesh::ShapeKindOf(Asset.ObjectPath);
	const nlohmann::json& Properties = Asset.GetProperties();
	const auto Bounds = Properties.find("bounds");
	FVector Origin, Extent;
	if (Bounds != Properties.end() && Bounds->is_object() && ReadVector(*Bounds, "origin", Origin) && ReadVector(*Bounds, "extent", Extent))
	{
		// A negative extent would turn the box inside out: origin 0 with extent -50 still gives
		// -50 to 50.
		const FVector HalfSize(FMath::Abs(Extent.X), FMath::Abs(Extent.Y), FMath::Abs(Extent.Z));
		Mesh->LocalBounds = FBox(Origin - HalfSize, Origin + HalfSize);
	}
	const auto Materials = Properties.find("materials");
	if (Materials != Properties.end() && Materials->is_array())
	{
		for (const auto& Path : *Materials)
		{
			// An entry that is not a string still takes a slot, as null, so the slots after it
			// keep their indices.
			UMaterialInterface* Material = nullptr;
			if (Path.is_string()) Material = LoadObject<UMaterialInterface>(nullptr, *FString(Path.get<std::string>().c_str()));
			Mesh->StaticMaterials.Add(Material);
		}
	}
	if (StandIn::GetAssetBool(Properties, "simpleCollision", false))
	{
		Mesh->BodySetup = NewObject<UBodySetup>(Mesh, TEXT("BodySetup"));
		// Needs the bounds set above. The box takes full edge lengths, so an extent of 50 becomes
		// 100.
		const FVector Size = Mesh->LocalBounds.GetSize();
		FKBoxElem Box(Size.X, Size.Y, Size.Z);
		Box.Center = Mesh->LocalBounds.GetCenter();
		Mesh->BodySetup->AggGeom.BoxElems.Add(Box);
	}
	return Mesh;
}

struct FRegisterStaticMeshFactory
{
	FRegisterStaticMeshFactory() { FContentManifest::Get().RegisterFactory(TEXT("StaticMesh"), &MakeStaticMesh); }
} RegisterStaticMeshFactory;
}
