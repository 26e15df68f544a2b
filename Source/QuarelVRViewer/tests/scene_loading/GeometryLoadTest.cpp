// Geometry end to end: the shared tables and the mesh section of packed 3D
// objects, with their material or light-mapped copy.

#include "SceneLoadingFixtures.h"

#include "Quarel3DObjectNode.h"
#include "QuarelBakeBasicMaterial.h"
#include "QuarelGeometry.h"
#include "QuarelMaterial.h"
#include "QuarelMeshComponent.h"
#include "QuarelTables.h"

#include <cmath>
#include <limits>

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

// Loads scenes with hand-written mesh tables and checks how the data reaches the viewer: converted
// table contents, the section an object is drawn from, and the material or light-mapped copy
// placed on it. The constructor gives each scene the tables of one box and a grey material; tests
// add tables and nodes to Graph, call Load and look the results up by GUID. Tables are shared
// objects, so many checks compare pointers, which proves that an object uses the registered table
// and not an equal copy. Section0 is the way from an object's GUID to its geometry.
class GeometryLoad : public FSceneLoadTest
{
protected:
	GeometryLoad()
	{
		Graph = addSceneGraph(Doc);
		Box = addMeshTables(*Graph, "box", boxMesh(1, 1, 1));
		addGeneralMaterial(*Graph, "mat", "Grey", 0.5, 0.5, 0.5);
	}

	AQuarel3DObjectNode* Object(const char* Guid) const { return Registered<AQuarel3DObjectNode>(Guid); }
	// Null when no such object is registered or its mesh component has no section 0. The section
	// keeps ownership, so the raw pointer must not outlive it.
	FQuarelGeometry* Section0(const char* Guid) const
	{
		AQuarel3DObjectNode* Node = Object(Guid);
		FQuarelMeshSection* Section = Node ? Node->GetMeshComponent()->GetMeshSection(0) : nullptr;
		return Section ? Section->Geometry.Get() : nullptr;
	}

	Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = nullptr;
	// Holds the GUIDs of the box's tables, not their data; tests copy it and change one GUID to
	// point a mesh at a wrong table.
	MeshTables Box;
};

TEST_F(GeometryLoad, TablesAreFilledInTheViewersFrame)
{
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	auto* Vertices = Graph->add_vertices();
	Vertices->set_guid("vertices");
	// Three numbers make a vertex, so seven give (1, 2, 3), a vertex of NaNs and a remainder too
	// short for a third.
	for (double V : {1.0, 2.0, 3.0, NaN, NaN, NaN, 7.0}) Vertices->add_vectors(V); // the 7th number is ignored
	auto* Normals = Graph->add_normals();
	Normals->set_guid("normals");
	for (double V : {1.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) Normals->add_vectors(V);
	auto* UVs = Graph->add_texturecoordinates();
	UVs->set_guid("uvs");
	for (double V : {0.25, 0.25}) UVs->add_uvs(V);
	auto* Indices = Graph->add_polygons();
	Indices->set_guid("indices");
	for (uint32_t I : {2u, 1u, 0u}) Indices->add_polys(I);
	Load(Doc);

	TSharedPtr<FQuarelVertexTable> Positions = Shared<FQuarelVertexTable>(TEXT("vertices"));
	ASSERT_TRUE(Positions);
	ASSERT_EQ(Positions->Elements.Num(), 2);
	EXPECT_EQ(Positions->Elements[0], FVector(-1, 2, 3));
	EXPECT_EQ(Positions->Elements[1], FVector::ZeroVector);
	// The NaN vertex stays out of the bounds.
	EXPECT_TRUE(Positions->Bounds.IsValid);
	// Had the zeroed vertex been counted, the bounds would run from (-1, 0, 0) to (0, 2, 3)
	// instead of being a single point.
	EXPECT_EQ(Positions->Bounds.Min, FVector(-1, 2, 3));
	EXPECT_EQ(Positions->Bounds.Max, FVector(-1, 2, 3));

	TSharedPtr<FQuarelNormalTable> Packed = Shared<FQuarelNormalTable>(TEXT("normals"));
	ASSERT_TRUE(Packed);
	ASSERT_EQ(Packed->Elements.Num(), 3);
	// After x is mirrored, -1, 0 and 1 are stored as 0, 127 and 255. The normal (1, 0, 0) becomes
	// (-1, 0, 0), hence the bytes 0, 127, 127; the fourth byte is 255 throughout.
	const uint8 Expected[3][4] = {{0, 127, 127, 255}, {255, 127, 127, 255}, {127, 255, 127, 255}};
	for (int32 I = 0; I < 3; ++I)
	{
		EXPECT_EQ(Packed->Elements[I].X, Expected[I][0]) << I;
		EXPECT_EQ(Packed->Elements[I].Y, Expected[I][1]) << I;
		EXPECT_EQ(Packed->Elements[I].Z, Expected[I][2]) << I;
		EXPECT_EQ(Packed->Elements[I].W, Expected[I][3]) << I;
	}
	// v is flipped, 1 - 0.25 = 0.75, while u stays as written.
	EXPECT_EQ(Shared<FQuarelUVTable>(TEXT("uvs"))->Elements[0], FVector2D(0.25f, 0.75f));
	// Indices keep the file's order even though positions are mirrored; the winding is not
	// reversed here.
	EXPECT_EQ(Shared<FQuarelIndexTable>(TEXT("indices"))->Elements, (TArray<int32>{2, 1, 0}));
}

TEST_F(GeometryLoad, PackedObjectGetsSectionZeroWithZeroTangentsAndItsMaterial)
{
	addMeshNode(*Graph, "object", "Box", "", "", Box, "mat");
	addMeshNode(*Graph, "unknown-material", "Box", "", "", Box, "no-such-material");
	Load(Doc);

	FQuarelGeometry* Geometry = Section0("object");
	ASSERT_NE(Geometry, nullptr);
	EXPECT_EQ(Geometry->VertexTable, Shared<FQuarelVertexTable>(TEXT("box-v")));
	EXPECT_EQ(Geometry->NormalTable, Shared<FQuarelNormalTable>(TEXT("box-n")));
	EXPECT_EQ(Geometry->IndexTable, Shared<FQuarelIndexTable>(TEXT("box-p")));
	ASSERT_EQ(Geometry->UVTables.Num(), 1);
	EXPECT_EQ(Geometry->UVTables[0], Shared<FQuarelUVTable>(TEXT("box-uv")));
	ASSERT_TRUE(Geometry->TangentTable);
	// One tangent for each of the box's 24 vertices, four for each of its six faces.
	EXPECT_EQ(Geometry->TangentTable->Elements.Num(), 24);
	for (const FPackedNormal& Tangent : Geometry->TangentTable->Elements) EXPECT_EQ(Tangent, FPackedNormal(0, 0, 0, 0));
	EXPECT_TRUE(Geometry->Bounds.IsValid);
	// Objects drawn with one vertex table share its tangent table.
	EXPECT_EQ(Section0("unknown-material")->TangentTable, Geometry->TangentTable);

	TSharedPtr<FQuarelMaterial> Material = Shared<FQuarelMaterial>(TEXT("mat"));
	// The node hands out the shared material, while its mesh component holds the engine material
	// made from it; both have to lead to "mat".
	EXPECT_EQ(Object("object")->GetMaterial(0, true), Material);
	EXPECT_EQ(Object("object")->GetMeshComponent()->GetMaterial(0), Material->GetBasicMaterial());
	// A material GUID that finds nothing leaves the object without a material but, as checked
	// above, still with its geometry.
	EXPECT_FALSE(Object("unknown-material")->GetMaterial(0, true));
}

// Without its "Diffuse" channel an object has no coordinates to draw with.
TEST_F(GeometryLoad, ObjectWithoutDiffuseChannelGetsNoMesh)
{
	auto* Node = addMeshNode(*Graph, "no-diffuse", "Box", "", "", Box, "mat");
	auto* Channels = Node->mutable_node3dobjectpacked()->mutable_texturecoordinatetables();
	// The same coordinates are put back under "Bake", so the test also shows that another channel
	// does not stand in for the missing one.
	Channels->erase("Diffuse");
	(*Channels)["Bake"] = Box.uvs;
	Load(Doc);

	ASSERT_NE(Object("no-diffuse"), nullptr);
	EXPECT_EQ(Section0("no-diffuse"), nullptr);
	EXPECT_FALSE(Object("no-diffuse")->GetMaterial(0, true));
}

TEST_F(GeometryLoad, MeshesWithoutDataAreCountedByReason)
{
	addMeshNode(*Graph, "whole", "Box", "", "", Box, "mat");
	MeshTables NoIndices = Box;
	NoIndices.polygons = "no-such-table";
	addMeshNode(*Graph, "no-indices", "Box", "", "", NoIndices, "mat");
	MeshTables NoNormals = Box;
	// The GUID does resolve, but to a vertex table, so asking for normals under it must count as a
	// missing table.
	NoNormals.normals = Box.vertices; // a table of another kind
	addMeshNode(*Graph, "no-normals", "Box", "", "", NoNormals, "mat");
	auto* BadIndex = Graph->add_polygons();
	BadIndex->set_guid("bad-p");
	// Indices 0 and 1 are valid, but 1000 lies far beyond the box's 24 vertices; one bad index is
	// enough to reject the mesh.
	for (const int Index : {0, 1, 1000}) BadIndex->add_polys(Index);
	MeshTables Bad = Box;
	Bad.polygons = "bad-p";
	addMeshNode(*Graph, "bad-index", "Box", "", "", Bad, "mat");
	auto* NoDiffuse = addMeshNode(*Graph, "no-diffuse", "Box", "", "", Box, "mat");
	NoDiffuse->mutable_node3dobjectpacked()->mutable_texturecoordinatetables()->erase("Diffuse");
	Load(Doc);

	const FQuarelLoadReport& Report = Database()->GetLoadReport();
	// The mesh without indices and the one with the wrong kind of normals.
	EXPECT_EQ(Report.Num(EQuarelLeftOut::MeshMissingTable), 2);
	EXPECT_EQ(Report.Num(EQuarelLeftOut::MeshBadIndex), 1);
	EXPECT_EQ(Report.Num(EQuarelLeftOut::MeshWithoutDiffuseChannel), 1);
	for (const char* Guid : {"no-indices", "no-normals", "bad-index"})
	{
		ASSERT_NE(Object(Guid), nullptr) << Guid;
		// Either no section or a section with invalid geometry passes; what matters is that
		// nothing drawable is left, while the node itself exists.
		EXPECT_FALSE(Section0(Guid) && Section0(Guid)->IsValidGeometry()) << Guid;
	}
	// The sound mesh shares its other tables with the broken ones and must not suffer from them.
	ASSERT_NE(Section0("whole"), nullptr);
	EXPECT_TRUE(Section0("whole")->IsValidGeometry());
}

TEST_F(GeometryLoad, BakedObjectsGetALightMappedCopyWhileTheSceneAsksForIt)
{
	Folder.Write("scene/lightmaps/object.png", SceneLoadingFixtures::TinyPng());
	// The two flags leave out one condition at a time, so each plain object below lacks exactly
	// one thing that "baked" has.
	const auto AddBaked = [&](const char* Guid, bool bBakeChannel, bool bLightBake) {
		auto* Packed = addMeshNode(*Graph, Guid, Guid, "", "", Box, "mat")->mutable_node3dobjectpacked();
		if (bBakeChannel) (*Packed->mutable_texturecoordinatetables())["Bake"] = Box.uvs;
		// Relative to the scene file's folder: with the scene at scene/scene.vrzel it leads to the
		// picture written above.
		if (bLightBake) Packed->mutable_lightbake()->set_lightmap("lightmaps/object.png");
	};
	AddBaked("baked", true, true);
	AddBaked("no-bake-channel", false, true);
	AddBaked("no-light-bake", true, false);
	Graph->set_uselightmapforoptimization(true);
	Load(Doc, "scene/scene.vrzel");

	UQuarelBakeBasicMaterial* Copy = Cast<UQuarelBakeBasicMaterial>(Object("baked")->GetMeshComponent()->GetMaterial(0));
	ASSERT_NE(Copy, nullptr);
	// The copy stays attached to the shared material it was made from, which the other objects go
	// on using directly.
	EXPECT_EQ(Copy->GetAttachedParent(), Shared<FQuarelMaterial>(TEXT("mat")));
	UTexture* LightMap = nullptr;
	EXPECT_TRUE(Copy->GetTextureParameterValue(TEXT("LightMap"), LightMap));
	EXPECT_EQ(LightMap, Database()->GetTexture(Folder.Path("scene/lightmaps/object.png")));
	EXPECT_FALSE(Object("baked")->GetMeshComponent()->CastShadow);
	// "Diffuse" and "Bake", although both channels name the same table.
	EXPECT_EQ(Section0("baked")->UVTables.Num(), 2);
	for (const char* Plain : {"no-bake-channel", "no-light-bake"})
	{
		EXPECT_EQ(Cast<UQuarelBakeBasicMaterial>(Object(Plain)->GetMeshComponent()->GetMaterial(0)), nullptr) << Plain;
		EXPECT_EQ(Object(Plain)->GetMaterial(0, true), Shared<FQuarelMaterial>(TEXT("mat"))) << Plain;
	}
}

TEST_F(GeometryLoad, LightMapsAreLeftOutWhenTheSceneSwitchesThemOff)
{
	auto* Packed = addMeshNode(*Graph, "baked", "Baked", "", "", Box, "mat")->mutable_node3dobjectpacked();
	(*Packed->mutable_texturecoordinatetables())["Bake"] = Box.uvs;
	// Calling the accessor is enough to make the light bake present, with no light map named.
	Packed->mutable_lightbake();
	Graph->set_uselightmapforoptimization(false);
	Load(Doc);
	EXPECT_EQ(Cast<UQuarelBakeBasicMaterial>(Object("baked")->GetMeshComponent()->GetMaterial(0)), nullptr);
	EXPECT_TRUE(Object("baked")->GetMeshComponent()->CastShadow);
}

TEST_F(GeometryLoad, GroundAttributeOnAnObjectLimitsTeleportTargets)
{
	// Checked before the load as well, so the change below can only come from the "Ground"
	// attribute on the mesh node.
	EXPECT_TRUE(GameState->bNoGroundNode);
	addAttribute(*addMeshNode(*Graph, "floor", "Floor", "", "", Box, "mat"), "", "Ground", "");
	Load(Doc);
	EXPECT_FALSE(GameState->bNoGroundNode);
}

// A table GUID listed twice: the registry names the later, empty table, and
// that one is not filled again.
// The reader first tries the table listed after the one the object before
// used; objects still get their own tables in any list order and spelling.
TEST_F(GeometryLoad, ObjectsFindTheirOwnTablesInAnyListOrder)
{
	const Mesh Quad = gridMesh(1, 1, 1.0);
	const MeshTables C = addMeshTables(*Graph, "c", Quad);
	const MeshTables A = addMeshTables(*Graph, "a", Quad);
	MeshTables B = addMeshTables(*Graph, "b", Quad);
	// The table is listed as "b-v"; only the spelling in this object's reference changes.
	B.vertices = "B-V";
	addMeshNode(*Graph, "object-a", "A", "", "", A, "mat");
	addMeshNode(*Graph, "object-b", "B", "", "", B, "mat");
	addMeshNode(*Graph, "object-c", "C", "", "", C, "mat");
	addMeshNode(*Graph, "object-a2", "A again", "", "", A, "mat");
	addMeshNode(*Graph, "object-box", "Box", "", "", Box, "mat");
	Load(Doc);

	struct FCase
	{
		const char* Object;
		const TCHAR* Tables;
	};
	// With the list order box, c, a, b, the guess of the next table is right for object-b after
	// object-a and for object-a2 after object-c. It is wrong for object-c and object-box, which
	// need a real look-up.
	for (const FCase& Case : {FCase{"object-a", TEXT("a")}, FCase{"object-b", TEXT("b")}, FCase{"object-c", TEXT("c")}, FCase{"object-a2", TEXT("a")},
			 FCase{"object-box", TEXT("box")}})
	{
		FQuarelGeometry* Geometry = Section0(Case.Object);
		ASSERT_NE(Geometry, nullptr) << Case.Object;
		const FString Prefix(Case.Tables);
		// The tables of a, b and c hold identical data, so only comparing pointers can reveal a
		// mix-up.
		EXPECT_EQ(Geometry->VertexTable, Shared<FQuarelVertexTable>(*(Prefix + TEXT("-v")))) << Case.Object;
		EXPECT_EQ(Geometry->NormalTable, Shared<FQuarelNormalTable>(*(Prefix + TEXT("-n")))) << Case.Object;
		EXPECT_EQ(Geometry->IndexTable, Shared<FQuarelIndexTable>(*(Prefix + TEXT("-p")))) << Case.Object;
		ASSERT_EQ(Geometry->UVTables.Num(), 1) << Case.Object;
		EXPECT_EQ(Geometry->UVTables[0], Shared<FQuarelUVTable>(*(Prefix + TEXT("-uv")))) << Case.Object;
	}
}

TEST_F(GeometryLoad, RepeatedTableGuidsAreFilledOnce)
{
	auto* Again = Graph->add_vertices();
	// Differs from the fixture's "box-v" only in case, so both name the same entry.
	Again->set_guid("BOX-V");
	Again->add_vectors(9);
	Again->add_vectors(9);
	Again->add_vectors(9);
	Load(Doc);
	TSharedPtr<FQuarelVertexTable> Registered = Shared<FQuarelVertexTable>(TEXT("box-v"));
	ASSERT_TRUE(Registered);
	// Neither the box's 24 vertices nor the single one written here.
	EXPECT_EQ(Registered->Elements.Num(), 0);
}
}
