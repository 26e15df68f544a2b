// Scene files written for the test, read by the viewer as the launcher reads
// them (transforms, materials, lights and all) and drawn by the GL drawer,
// against libzelvin's element tracer over the same parts placed from the
// file's own matrices: which part each pixel shows must agree, and so must
// the part a line trace through the pixel meets.
//
// The file's frame is mirrored in X and in metres; the engine's is in cm
// (a world scale of 1 gives the root a unit scale of 100). TracerView.h
// says how the engine's camera and the tracer's meet.

#include "OpenGLDrv.h"
#include "PngFile.h"
#include "QuarelData.h"
#include "QuarelEntity.h"
#include "QuarelLoadReport.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "Rendering/SceneDrawer.h"
#include "SceneBuilder.h"
#include "SceneFixture.h"
#include "TracerView.h"
#include "ViewerLevelFixture.h"
#include "World/CollisionQueryParams.h"
#include "ZelvinElementPasses.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace qsw = quarel_scene_writer;
using ZelvinElementPasses::FMesh;

constexpr double Pi = 3.14159265358979323846;
constexpr int32 SizeX = 320;
constexpr int32 SizeY = 240;
constexpr float HorizontalFOVDegrees = 60.0f;

qsw::Matrix4 RotationX(double Degrees)
{
	const double C = std::cos(Degrees * Pi / 180.0), S = std::sin(Degrees * Pi / 180.0);
	return {1, 0, 0, 0, 0, C, -S, 0, 0, S, C, 0, 0, 0, 0, 1};
}

qsw::Matrix4 Product(std::initializer_list<qsw::Matrix4> Factors)
{
	qsw::Matrix4 Result = qsw::identity();
	for (const qsw::Matrix4& Factor : Factors) Result = qsw::multiply(Result, Factor);
	return Result;
}

// A part the test wrote: its node, its colour and its world matrix in the file's frame.
struct FPart
{
	std::string Guid;
	FLinearColor Colour;
	qsw::Matrix4 FileWorld;
	qsw::Mesh Mesh;
};

// A scene file being written: groups and box parts, each part of its own
// flat, mid-level colour (no specular), under the level's sun and sky.
class FAgreementScene
{
public:
	FAgreementScene()
	{
		Graph = qsw::addSceneGraph(Doc);
		Graph->set_worldscalefactor(1.0);
		Graph->set_navigationmode(2);
		qsw::setVertex(Graph->mutable_startingposition(), 0.0, -8.0, 1.5);
		qsw::setVertex(Graph->mutable_startingdirection(), 0.0, 1.0, 0.0);
		QuarelProtoBuf::ZelvinRenderInfo* Sun = qsw::addRenderInfo(Doc)->mutable_zelvininfo();
		Sun->set_backgroundtype(1);
		Sun->set_solarelevation(50.0);
		Sun->set_solarhorizontalangle(200.0);
		Sun->set_sunstrength(1.0);
		Sun->set_skystrength(1.0);
	}

	void Group(const std::string& Guid, const std::string& Parent, const qsw::Matrix4& Local)
	{
		qsw::addTransform(*Graph, Guid + "-t", Local);
		qsw::addGroupNode(*Graph, Guid, Guid, Parent, Guid + "-t");
		Worlds[Guid] = qsw::multiply(WorldOf(Parent), Local);
	}

	// A box of the given size (m) centred on its node's origin.
	void Box(const std::string& Guid, const std::string& Parent, const qsw::Matrix4& Local, const FVector& Size, const FLinearColor& Colour)
	{
		const qsw::Mesh Mesh = qsw::boxMesh(Size.X, Size.Y, Size.Z);
		const qsw::MeshTables Tables = qsw::addMeshTables(*Graph, Guid, Mesh);
		QuarelProtoBuf::Material* Material = qsw::addGeneralMaterial(*Graph, Guid + "-m", Guid, Colour.R, Colour.G, Colour.B);
		qsw::setColor(Material->mutable_data()->mutable_generaldata()->mutable_specular(), 0.0, 0.0, 0.0);
		qsw::addTransform(*Graph, Guid + "-t", Local);
		qsw::addMeshNode(*Graph, Guid, Guid, Parent, Guid + "-t", Tables, Guid + "-m");
		Worlds[Guid] = qsw::multiply(WorldOf(Parent), Local);
		Parts.push_back({Guid, Colour, Worlds[Guid], Mesh});
	}

	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = nullptr;
	std::vector<FPart> Parts;
	int32 ExpectedSheared = 0;

private:
	qsw::Matrix4 WorldOf(const std::string& Guid) const
	{
		const auto Found = Worlds.find(Guid);
		return Found == Worlds.end() ? qsw::identity() : Found->second;
	}
	std::map<std::string, qsw::Matrix4> Worlds;
};

// Mid-level colours of hues far apart: one part a pixel is never in doubt, however it is lit.
const FLinearColor Red(0.6f, 0.2f, 0.15f), Green(0.2f, 0.55f, 0.2f), Blue(0.2f, 0.25f, 0.6f), Yellow(0.55f, 0.5f, 0.15f), Cyan(0.15f, 0.5f, 0.55f),
	Magenta(0.5f, 0.2f, 0.5f);

// Each row writes its parts in front of the camera, 4 m ahead along the file's Y.
void MirroredGroupWithTurnedChildren(FAgreementScene& Scene)
{
	Scene.Group("mirror", "", Product({qsw::translation(0.0, 4.0, 0.3), qsw::scaling(-1.0, 1.0, 1.0), qsw::rotationZ(25.0)}));
	Scene.Box("tilted", "mirror", Product({qsw::translation(0.8, 0.0, 0.0), qsw::rotationZ(35.0), RotationX(30.0)}), FVector(0.5f, 0.8f, 0.4f), Red);
	Scene.Box("turned", "mirror", Product({qsw::translation(-0.7, 0.4, 0.2), qsw::rotationZ(-50.0)}), FVector(0.6f, 0.3f, 0.7f), Green);
	// A mirror below the mirror turns the picture back.
	Scene.Group("unmirror", "mirror", Product({qsw::translation(0.0, -0.6, -0.3), qsw::scaling(1.0, 1.0, -1.0), RotationX(20.0)}));
	Scene.Box("twice", "unmirror", qsw::rotationZ(15.0), FVector(0.4f, 0.4f, 0.3f), Blue);
}

void UnevenlyScaledParent(FAgreementScene& Scene)
{
	Scene.Group("stretched", "", Product({qsw::translation(0.0, 4.0, 0.3), qsw::scaling(2.0, 1.0, 0.6)}));
	// Turned in a stretched frame: sheared, which no actor transform holds.
	Scene.Box("sheared", "stretched", Product({qsw::translation(0.1, 0.0, 0.3), qsw::rotationZ(40.0)}), FVector(0.5f, 0.5f, 0.6f), Yellow);
	Scene.Box("below", "sheared", Product({qsw::translation(0.0, -0.5, -0.6), qsw::rotationZ(30.0)}), FVector(0.3f, 0.3f, 0.3f), Magenta);
	// Along the stretched axes: still a plain scale.
	Scene.Box("square", "stretched", qsw::translation(-0.5, 0.3, -0.2), FVector(0.3f, 0.5f, 0.5f), Cyan);
	Scene.ExpectedSheared = 2;
}

void NestedGroupsMidLevelColours(FAgreementScene& Scene)
{
	Scene.Group("outer", "", Product({qsw::translation(0.2, 4.5, 0.0), qsw::rotationZ(-20.0), qsw::scaling(1.5, 1.5, 1.5)}));
	Scene.Group("inner", "outer", Product({qsw::translation(-0.3, -0.4, 0.2), RotationX(-15.0), qsw::scaling(0.5, 0.5, 0.5)}));
	Scene.Box("back", "outer", qsw::translation(0.0, 0.6, 0.0), FVector(1.6f, 0.2f, 1.2f), Cyan);
	Scene.Box("middle", "outer", Product({qsw::translation(0.4, 0.0, 0.1), qsw::rotationZ(30.0)}), FVector(0.4f, 0.4f, 0.5f), Red);
	Scene.Box("front", "inner", qsw::rotationZ(45.0), FVector(0.6f, 0.6f, 0.6f), Yellow);
	Scene.Box("side", "inner", qsw::translation(-0.9, 0.0, -0.3), FVector(0.5f, 0.5f, 0.5f), Blue);
}

// One row of the table: a scene writer. Rows for more of what a scene file
// says (materials with opacity maps, say) go here.
struct FAgreementCase
{
	const char* Name;
	void (*Write)(FAgreementScene&);
};

const FAgreementCase Cases[] = {
	{"MirroredGroupWithTurnedChildren", MirroredGroupWithTurnedChildren},
	{"UnevenlyScaledParent", UnevenlyScaledParent},
	{"NestedGroupsMidLevelColours", NestedGroupsMidLevelColours},
};

// The part's world matrix in the engine's frame and form (row vectors): the
// file's, conjugated by the X mirror, scaled to cm.
FMatrix EngineWorldMatrix(const qsw::Matrix4& FileWorld)
{
	const double Mirror[3] = {-1.0, 1.0, 1.0};
	FMatrix Result = FMatrix::Identity;
	for (int Row = 0; Row < 3; ++Row)
	{
		for (int Column = 0; Column < 3; ++Column) Result.M[Column][Row] = float(Mirror[Row] * FileWorld[4 * Row + Column] * Mirror[Column] * 100.0);
		Result.M[3][Row] = float(Mirror[Row] * FileWorld[4 * Row + 3] * 100.0);
	}
	return Result;
}

::testing::AssertionResult NearMatrix(const FMatrix& Actual, const FMatrix& Expected)
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			if (FMath::Abs(Actual.M[Row][Column] - Expected.M[Row][Column]) > 1e-3f * 100.0f)
				return ::testing::AssertionFailure()
					<< "element " << Row << Column << ": " << Actual.M[Row][Column] << " where " << Expected.M[Row][Column] << " was expected";
		}
	}
	return ::testing::AssertionSuccess();
}

// The part's mesh in the tracer's frame: placed by the file's matrix,
// taken into the engine's frame (X mirrored, cm), then mirrored in Y.
FMesh TracerMesh(const FPart& Part)
{
	FMesh Mesh;
	const qsw::Matrix4& M = Part.FileWorld;
	for (size_t Index = 0; Index + 2 < Part.Mesh.positions.size(); Index += 3)
	{
		const double* P = &Part.Mesh.positions[Index];
		double World[3];
		for (int Row = 0; Row < 3; ++Row) World[Row] = M[4 * Row] * P[0] + M[4 * Row + 1] * P[1] + M[4 * Row + 2] * P[2] + M[4 * Row + 3];
		Mesh.Positions.insert(Mesh.Positions.end(), {float(-World[0] * 100.0), float(-World[1] * 100.0), float(World[2] * 100.0)});
	}
	Mesh.Triangles.assign(Part.Mesh.indices.begin(), Part.Mesh.indices.end());
	return Mesh;
}

// The part whose colour's hue the pixel has; -1 for the black clear colour, -2 for none.
int32 RasterLabel(const FLinearColor& Pixel, const std::vector<FPart>& Parts)
{
	const float Sum = Pixel.R + Pixel.G + Pixel.B;
	if (Sum < 1e-3f) return -1;
	int32 Best = -2;
	// The hues are 0.35 or more apart; a lit, shaded or tone-mapped pixel stays far closer to its own.
	float BestDistance = 0.15f;
	for (int32 Index = 0; Index < int32(Parts.size()); ++Index)
	{
		const FLinearColor& Colour = Parts[Index].Colour;
		const float ColourSum = Colour.R + Colour.G + Colour.B;
		const float Distance = std::fabs(Pixel.R / Sum - Colour.R / ColourSum) + std::fabs(Pixel.G / Sum - Colour.G / ColourSum) +
			std::fabs(Pixel.B / Sum - Colour.B / ColourSum);
		if (Distance < BestDistance)
		{
			BestDistance = Distance;
			Best = Index;
		}
	}
	return Best;
}

class ReaderPictureAgreesWithElementTracerTest : public ViewerLevelTest, public ::testing::WithParamInterface<FAgreementCase>
{
protected:
	void SetUp() override
	{
		OpenGLDrv::RegisterSceneDrawer();
		Drawer = StandIn::GetSceneDrawer();
	}
	void TearDown() override
	{
		CloseLevel();
		StandIn::ReleaseSceneDrawer();
	}

	UQuarelData* Database() const { return GameState() ? GameState()->GetQuarelData() : nullptr; }

	ISceneDrawer* Drawer = nullptr;
};

INSTANTIATE_TEST_SUITE_P(SceneFiles, ReaderPictureAgreesWithElementTracerTest, ::testing::ValuesIn(Cases),
	[](const ::testing::TestParamInfo<FAgreementCase>& Info) { return std::string(Info.param.Name); });

TEST_P(ReaderPictureAgreesWithElementTracerTest, PartsAndHitsAgreeAwayFromSilhouettes)
{
	if (!Drawer) GTEST_SKIP() << "no GL context could be made";
	FAgreementScene Scene;
	GetParam().Write(Scene);
	const std::string Path = ViewerFrameScenes::TempPath(std::string("agreement-") + GetParam().Name + ".vrzel");
	ASSERT_TRUE(qsw::writeDocument(Scene.Doc, Path));
	OpenLevel(FString(), UTF8_TO_TCHAR(("-Mech -scene=" + Path).c_str()));
	ASSERT_NE(Database(), nullptr);
	Tick(2);
	EXPECT_EQ(Database()->GetLoadReport().ShearedNodes, Scene.ExpectedSheared);

	// The parts' actors, to tell which one a trace meets.
	std::map<const AActor*, int32> PartOfActor;
	for (int32 Index = 0; Index < int32(Scene.Parts.size()); ++Index)
	{
		FQuarelEntity* Entity = Database()->GetQuarelEntity(UTF8_TO_TCHAR(Scene.Parts[Index].Guid.c_str()));
		ASSERT_NE(Entity, nullptr) << Scene.Parts[Index].Guid;
		auto* Node = Cast<AQuarelTransformNode>(Entity->GetUObject());
		ASSERT_NE(Node, nullptr) << Scene.Parts[Index].Guid;
		PartOfActor[Node] = Index;
		// What the world's queries (the disassembly's, say) take for the node's place.
		EXPECT_TRUE(NearMatrix(FQuarelTransform::ComputeLocalToWorld(Node), EngineWorldMatrix(Scene.Parts[Index].FileWorld)))
			<< Scene.Parts[Index].Guid;
	}

	FScenePictureView View;
	View.Location = FVector(0.0f, 120.0f, 90.0f);
	const FVector Target(0.0f, 420.0f, 20.0f);
	View.Rotation = (Target - View.Location).Rotation();
	View.FOVDegrees = HorizontalFOVDegrees;
	View.SizeX = SizeX;
	View.SizeY = SizeY;
	TArray<FLinearColor> Colours;
	ASSERT_TRUE(Drawer->DrawLinear(*World(), View, Colours));
	// The picture is left in the test's folder, to be looked at.
	TArray<FColor> Picture;
	for (const FLinearColor& Colour : Colours) Picture.Add(Colour.ToFColor(true));
	FString PictureError;
	EXPECT_TRUE(OpenGLDrv::WritePng(FString(TEXT("agreement-")) + UTF8_TO_TCHAR(GetParam().Name) + TEXT(".png"), SizeX, SizeY, Picture, PictureError))
		<< PictureError;

	const double TanHalfX = TracerView::TanHalfX(View);
	const double TanHalfY = TracerView::TanHalfY(View);
	std::vector<FMesh> Meshes;
	for (const FPart& Part : Scene.Parts) Meshes.push_back(TracerMesh(Part));
	ZelvinElementPasses::FPasses Traced;
	ASSERT_TRUE(TracerView::Trace(Meshes, View, Target, 16, Traced));

	std::vector<int32> RasterLabels(size_t(SizeX) * SizeY);
	for (int32 Pixel = 0; Pixel < SizeX * SizeY; ++Pixel) RasterLabels[Pixel] = RasterLabel(Colours[Pixel], Scene.Parts);
	const FQuat Axes = View.Rotation.Quaternion();
	const FCollisionQueryParams Query(FName(TEXT("AgreementTrace")), true, nullptr);
	int32 Traces = 0, TracesAgreeing = 0;
	const TracerView::FAgreement Agreement =
		TracerView::CompareLabels(RasterLabels, Traced.Ids, SizeX, SizeY, int32(Scene.Parts.size()), [&](int32 X, int32 Y, int32 Label) {
			if (X % 4 != 0 || Y % 4 != 0) return;
			// Through the pixel's centre, as a click there would trace.
			const double NdcX = 2.0 * (X + 0.5) / SizeX - 1.0;
			const double NdcY = 1.0 - 2.0 * (Y + 0.5) / SizeY;
			const FVector Direction = Axes.GetAxisX() + Axes.GetAxisY() * float(NdcX * TanHalfX) + Axes.GetAxisZ() * float(NdcY * TanHalfY);
			FHitResult Hit;
			const bool bHit = World()->LineTraceSingleByObjectType(
				Hit, View.Location, View.Location + Direction * 5000.0f, FCollisionObjectQueryParams(ECC_WorldStatic), Query);
			const auto Found = bHit ? PartOfActor.find(Hit.GetActor()) : PartOfActor.end();
			++Traces;
			TracesAgreeing += Found != PartOfActor.end() && Found->second == Label;
		});
	for (size_t Index = 0; Index < Scene.Parts.size(); ++Index) EXPECT_GT(Agreement.PixelsOf[Index], 150) << Scene.Parts[Index].Guid;
	ASSERT_GT(Agreement.Compared, SizeX * SizeY / 2);
	EXPECT_GE(double(Agreement.Agreeing), 0.999 * Agreement.Compared)
		<< Agreement.Agreeing << " of " << Agreement.Compared << " pixels away from silhouettes agree";
	EXPECT_GE(double(TracesAgreeing), 0.99 * Traces) << TracesAgreeing << " of " << Traces << " traces meet the part the pixel shows";
}
}
