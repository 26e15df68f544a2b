// A masked part read from a written scene file (its general material with
// an opacity map, so the reader puts it on the masked base material) cuts
// the holes its map says: the viewer's picture shows, pixel for pixel,
// which part libzelvin's element tracer sees where the tracer is given only
// the map's opaque cells.

#include "SceneBuilder.h"
#include "ScenePictureFixture.h"
#include "ZelvinElementPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace
{
namespace qsw = quarel_scene_writer;
using ZelvinElementPasses::FMesh;

constexpr int32 SizeX = 320;
constexpr int32 SizeY = 240;
constexpr float HorizontalFOVDegrees = 60.0f;
// The opacity map: Cells by Cells squares of CellTexels texels, opaque where the square's row and column
// add up to an even number. An odd count keeps the pattern whichever way the map's rows and columns run.
constexpr int32 Cells = 7;
constexpr int32 CellTexels = 8;
// Scene metres: the floor's and the masked sheet's sides and the sheet's height over the floor.
constexpr double FloorSide = 4.0;
constexpr double SheetSide = 2.0;
constexpr double SheetHeight = 0.5;

bool Opaque(int32 Column, int32 Row)
{
	return (Column + Row) % 2 == 0;
}

std::string WriteOpacityMap()
{
	const int32 Side = Cells * CellTexels;
	TArray<FColor> Texels;
	for (int32 Y = 0; Y < Side; ++Y)
	{
		for (int32 X = 0; X < Side; ++X)
		{
			const uint8 Value = Opaque(X / CellTexels, Y / CellTexels) ? 255 : 0;
			Texels.Add(FColor(Value, Value, Value, 255));
		}
	}
	return WriteTestPng("checker-opacity.png", Side, Side, Texels);
}

// A blue floor and, above it, a red sheet whose material has the opacity map.
std::string WriteScene(const std::string& OpacityMap)
{
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	qsw::setVertex(Graph->mutable_startingposition(), 0.0, -4.0, 1.7);
	qsw::setVertex(Graph->mutable_startingdirection(), 0.0, 1.0, 0.0);
	const qsw::MeshTables Floor = qsw::addMeshTables(*Graph, "floor", qsw::gridMesh(1, 1, FloorSide));
	const qsw::MeshTables Sheet = qsw::addMeshTables(*Graph, "sheet", qsw::gridMesh(1, 1, SheetSide));
	qsw::addGeneralMaterial(*Graph, "blue", "Blue", 0.05, 0.1, 0.9);
	QuarelProtoBuf::Material* Red = qsw::addGeneralMaterial(*Graph, "red", "Red", 0.9, 0.05, 0.05);
	QuarelProtoBuf::Texture* Map = Red->mutable_data()->mutable_textures()->mutable_opacitytexture();
	Map->set_file(OpacityMap);
	Map->mutable_scale()->set_u(1.0);
	Map->mutable_scale()->set_v(1.0);
	qsw::addTransform(*Graph, "t-floor", qsw::translation(-FloorSide / 2, -FloorSide / 2, 0.0));
	qsw::addTransform(*Graph, "t-sheet", qsw::translation(-SheetSide / 2, -SheetSide / 2, SheetHeight));
	qsw::addMeshNode(*Graph, "floor", "Floor", "", "t-floor", Floor, "blue");
	qsw::addMeshNode(*Graph, "sheet", "Sheet", "", "t-sheet", Sheet, "red");
	const std::string Path = ViewerFrameScenes::TempPath("masked-sheet.vrzel");
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}

// The tracer's side, in its right-handed frame: the engine's point (-100 x, 100 y, 100 z) of a scene-file
// point, mirrored in Y.
void AddQuad(FMesh& Mesh, double X0, double Y0, double X1, double Y1, double Z)
{
	const int32 First = int32(Mesh.Positions.size() / 3);
	for (const auto& [X, Y] : {std::pair{X0, Y0}, std::pair{X1, Y0}, std::pair{X1, Y1}, std::pair{X0, Y1}})
	{
		Mesh.Positions.insert(Mesh.Positions.end(), {float(-100.0 * X), float(-100.0 * Y), float(100.0 * Z)});
	}
	Mesh.Triangles.insert(Mesh.Triangles.end(), {First, First + 1, First + 2, First, First + 2, First + 3});
}

std::vector<FMesh> TracedScene()
{
	FMesh Floor, Sheet;
	AddQuad(Floor, -FloorSide / 2, -FloorSide / 2, FloorSide / 2, FloorSide / 2, 0.0);
	const double Cell = SheetSide / Cells;
	for (int32 Row = 0; Row < Cells; ++Row)
	{
		for (int32 Column = 0; Column < Cells; ++Column)
		{
			if (!Opaque(Column, Row)) continue;
			const double X = -SheetSide / 2 + Column * Cell, Y = -SheetSide / 2 + Row * Cell;
			AddQuad(Sheet, X, Y, X + Cell, Y + Cell, SheetHeight);
		}
	}
	return {Floor, Sheet};
}

// 0 the floor (blue), 1 the sheet (red), -1 nothing.
int32 Label(const FColor& Pixel)
{
	if (Pixel.R + Pixel.G + Pixel.B < 30) return -1;
	return Pixel.B > Pixel.R ? 0 : 1;
}

template <typename FLabels>
bool Uniform(const FLabels& Labels, int32 X, int32 Y)
{
	const int32 Centre = Labels[Y * SizeX + X];
	for (int32 NY = std::max(Y - 1, 0); NY <= std::min(Y + 1, SizeY - 1); ++NY)
	{
		for (int32 NX = std::max(X - 1, 0); NX <= std::min(X + 1, SizeX - 1); ++NX)
		{
			if (Labels[NY * SizeX + NX] != Centre) return false;
		}
	}
	return true;
}

class MaskedPartAgreesWithElementTracerTest : public ScenePictureTest
{
};

TEST_F(MaskedPartAgreesWithElementTracerTest, TheOpacityMapCutsTheHolesTheTracerSees)
{
	const std::string Map = WriteOpacityMap();
	ASSERT_FALSE(Map.empty());
	const std::string Scene = WriteScene(Map);
	ASSERT_FALSE(Scene.empty());
	ISceneDrawer* Drawer = OpenScene(Scene);
	ASSERT_NE(World(), nullptr);
	if (!Drawer) GTEST_SKIP() << "no GL context could be made";

	FScenePictureView View;
	View.Location = FVector(-40.0f, -150.0f, 260.0f);
	const FVector Target(0.0f, 0.0f, 0.0f);
	View.Rotation = (Target - View.Location).Rotation();
	View.FOVDegrees = HorizontalFOVDegrees;
	View.SizeX = SizeX;
	View.SizeY = SizeY;
	TArray<FColor> Pixels;
	ASSERT_TRUE(Drawer->DrawColors(*World(), View, Pixels));

	const FVector Up = View.Rotation.Quaternion().GetAxisZ();
	const ZelvinElementPasses::FView Camera = ZelvinElementPasses::MirroredView({View.Location.X, View.Location.Y, View.Location.Z},
		{Target.X, Target.Y, Target.Z}, {Up.X, Up.Y, Up.Z}, View.FOVDegrees, View.SizeX, View.SizeY);
	ZelvinElementPasses::FPasses Traced;
	try
	{
		Traced = ZelvinElementPasses::Render(TracedScene(), Camera, 50.0f, 2000.0f, 32);
	}
	catch (const std::exception& Error)
	{
		FAIL() << "libzelvin: " << Error.what();
	}

	std::vector<int32> Labels(size_t(SizeX) * SizeY);
	for (int32 Pixel = 0; Pixel < SizeX * SizeY; ++Pixel) Labels[Pixel] = Label(Pixels[Pixel]);
	int32 Compared = 0, Agreeing = 0;
	int32 Seen[2] = {};
	for (int32 Y = 0; Y < SizeY; ++Y)
	{
		for (int32 X = 0; X < SizeX; ++X)
		{
			if (!Uniform(Labels, X, Y) || !Uniform(Traced.Ids, X, Y)) continue;
			const int32 Pixel = Y * SizeX + X;
			++Compared;
			if (Labels[Pixel] != Traced.Ids[Pixel]) continue;
			++Agreeing;
			if (Labels[Pixel] >= 0) ++Seen[Labels[Pixel]];
		}
	}
	// The sheet and the floor through its holes, each over a fair area.
	EXPECT_GT(Seen[0], 5000);
	EXPECT_GT(Seen[1], 5000);
	ASSERT_GT(Compared, SizeX * SizeY / 2);
	EXPECT_GE(double(Agreeing), 0.999 * Compared) << Agreeing << " of " << Compared << " pixels away from silhouettes agree";
}
}
