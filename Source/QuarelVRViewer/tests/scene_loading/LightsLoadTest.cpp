// Lights end to end: the template component of each kind, IES profiles and
// the light-source nodes that use them.

#include "SceneLoadingFixtures.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "QuarelLight.h"
#include "QuarelLightSourceNode.h"
#include "Textures/TextureLightProfile.h"

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

// Writes lights of each kind into a scene and checks the engine components built from them, then
// the nodes that take them up. Each shared light has a template component, which Template fetches
// by GUID; a light node refers to the shared light and carries a component with the same settings.
// Most tests add to Graph, load once and compare cone, reach, direction and shadows with values
// derived from the file. Profile files must be written into Folder before the load, since they are
// read while it runs.
const char* DownlightIES = "IESNA:LM-63-2002\n[TEST] fixture\nTILT=NONE\n1 1000 1 3 1 1 2 0 0 0\n1 1 20\n0 45 90\n0\n100 50 0\n";

class LightsLoad : public FSceneLoadTest
{
protected:
	LightsLoad() { Graph = addSceneGraph(Doc); }

	// Null when no shared light has that GUID, which includes a GUID belonging to something of
	// another type.
	ULightComponent* Template(const char* Guid) const
	{
		TSharedPtr<FQuarelLight> Light = Shared<FQuarelLight>(Guid);
		return Light ? Light->GetTemplateLight() : nullptr;
	}

	Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = nullptr;
};

TEST_F(LightsLoad, SpotAndPointLightsTakeConeAndReachFromTheFile)
{
	addSpotLight(*Graph, "spot", 50, 80, 0.25);
	addPointLight(*Graph, "point", 50);
	// Index 1 is the point light because it was added second; another light added before it would
	// shift the index.
	setColor(Graph->mutable_lights(1)->mutable_basiclight()->mutable_lightcolor(), 1, 0.5, 0.25, 1);
	Load(Doc);

	USpotLightComponent* Spot = Cast<USpotLightComponent>(Template("spot"));
	ASSERT_NE(Spot, nullptr);
	// A quarter of the file's 80 degrees; the inner cone is then 20 * (1 - 0.25) = 15.
	EXPECT_FLOAT_EQ(Spot->OuterConeAngle, 20.0f);
	EXPECT_FLOAT_EQ(Spot->InnerConeAngle, 15.0f);
	// The reach grows with the square root of the power: sqrt(200 * 50) = 100 here, and sqrt(200 *
	// 8) = 40 for the flat light in the next test.
	EXPECT_FLOAT_EQ(Spot->AttenuationRadius, 100.0f);
	EXPECT_FLOAT_EQ(Spot->Intensity, 50.0f);
	EXPECT_NEAR(Spot->RelativeRotation.Pitch, -90.0f, 1e-3f); // pointing down
	EXPECT_EQ(Spot->GetOuter(), GameState);

	UPointLightComponent* Point = Cast<UPointLightComponent>(Template("point"));
	ASSERT_NE(Point, nullptr);
	// Spot lights derive from point lights in the engine, so the cast above would accept one too;
	// this line rules it out.
	EXPECT_EQ(Cast<USpotLightComponent>(Point), nullptr);
	EXPECT_FLOAT_EQ(Point->AttenuationRadius, 100.0f);
	EXPECT_TRUE(Point->CastShadows);
}

TEST_F(LightsLoad, OtherKindsAndTheFlatForm)
{
	addDirectionalLight(*Graph, "sun", 3);
	auto* Area = addPointLight(*Graph, "area", 50);
	// Setting a field creates the area light message, and its presence is what selects the kind.
	Area->mutable_basiclight()->mutable_arealight()->set_isportal(true);
	auto* Unshadowed = addPointLight(*Graph, "unshadowed", 10);
	Unshadowed->mutable_basiclight()->set_noshadowcasting(true);
	// The flat form: no basiclight, the values on the light itself.
	auto* Flat = Graph->add_lights();
	Flat->set_guid("flat");
	Flat->set_lightpower(8);
	Flat->mutable_spotlight()->set_coneangle(40);
	auto* Plain = Graph->add_lights();
	Plain->set_guid("plain");
	Load(Doc);

	EXPECT_NE(Cast<UDirectionalLightComponent>(Template("sun")), nullptr);
	// An area light is a point light of the engine's default reach.
	UPointLightComponent* AreaLight = Cast<UPointLightComponent>(Template("area"));
	ASSERT_NE(AreaLight, nullptr);
	// Not the 100 that a plain point light of the same power 50 gets.
	EXPECT_FLOAT_EQ(AreaLight->AttenuationRadius, 1000.0f);
	EXPECT_FALSE(Template("unshadowed")->CastShadows);
	USpotLightComponent* FlatSpot = Cast<USpotLightComponent>(Template("flat"));
	ASSERT_NE(FlatSpot, nullptr);
	EXPECT_FLOAT_EQ(FlatSpot->OuterConeAngle, 10.0f);
	EXPECT_FLOAT_EQ(FlatSpot->AttenuationRadius, 40.0f);
	EXPECT_TRUE(FlatSpot->CastShadows);
	// With neither a kind nor a power given, the light still becomes a point light.
	EXPECT_NE(Cast<UPointLightComponent>(Template("plain")), nullptr);
}

TEST_F(LightsLoad, IESLightsGetTheirProfileAndPointUp)
{
	Folder.Write("scene/profiles/downlight.ies", DownlightIES);
	addIESLight(*Graph, "ies", 1000, "profiles/downlight.ies");
	addIESLight(*Graph, "ies-again", 500, "profiles/downlight.ies");
	addIESLight(*Graph, "no-file", 1000, "");
	addIESLight(*Graph, "missing", 1000, "profiles/none.ies");
	// Leads back to the file written above, but by way of the parent folder, so it is refused
	// although the file exists.
	addIESLight(*Graph, "outside", 1000, "../scene/profiles/downlight.ies");
	Load(Doc, "scene/scene.vrzel");

	UPointLightComponent* Light = Cast<UPointLightComponent>(Template("ies"));
	ASSERT_NE(Light, nullptr);
	ASSERT_NE(Light->IESTexture, nullptr);
	EXPECT_NEAR(Light->RelativeRotation.Pitch, 90.0f, 1e-3f);
	// From the profile itself: 1000 lumens for its one lamp.
	EXPECT_FLOAT_EQ(Light->IESTexture->Brightness, 1000.0f);
	// The file is parsed for each light; the cache keeps the latest profile.
	UTextureLightProfile* Again = Template("ies-again")->IESTexture;
	ASSERT_NE(Again, nullptr);
	EXPECT_NE(Again, Light->IESTexture);
	EXPECT_EQ(Database()->GetTexture(Folder.Path("scene/profiles/downlight.ies")), Again);

	// No file name: a plain point light pointing down. A file that does not
	// load, or lies outside the scene's folder: no profile, pointing up.
	EXPECT_EQ(Template("no-file")->IESTexture, nullptr);
	EXPECT_NEAR(Template("no-file")->RelativeRotation.Pitch, -90.0f, 1e-3f);
	for (const char* Guid : {"missing", "outside"})
	{
		EXPECT_EQ(Template(Guid)->IESTexture, nullptr) << Guid;
		// Naming a profile is what turns the light upwards, whether or not the profile could be
		// loaded.
		EXPECT_NEAR(Template(Guid)->RelativeRotation.Pitch, 90.0f, 1e-3f) << Guid;
	}
}

TEST_F(LightsLoad, LightNodesJoinTheirSharedLight)
{
	addSpotLight(*Graph, "spot", 50, 80, 0.25);
	addTransform(*Graph, "t", translation(0, 0, 2));
	addLightNode(*Graph, "lamp", "Lamp", "", "t", "spot");
	addLightNode(*Graph, "dark", "No such light", "", "t", "no-such-light");
	// The GUID is registered, but as a transform, so it must be treated like an unknown light.
	addLightNode(*Graph, "transform-as-light", "A transform", "", "t", "t");
	Load(Doc);

	AQuarelLightSourceNode* Lamp = Registered<AQuarelLightSourceNode>(TEXT("lamp"));
	ASSERT_NE(Lamp, nullptr);
	EXPECT_EQ(Lamp->GetLightComponent(), Shared<FQuarelLight>(TEXT("spot")));
	USpotLightComponent* Copy = Cast<USpotLightComponent>(Lamp->theLight);
	ASSERT_NE(Copy, nullptr);
	// The node's component carries over the converted cone, 80 / 4 = 20.
	EXPECT_FLOAT_EQ(Copy->OuterConeAngle, 20.0f);
	for (const char* Guid : {"dark", "transform-as-light"})
	{
		AQuarelLightSourceNode* Node = Registered<AQuarelLightSourceNode>(Guid);
		// A light that cannot be resolved does not cost the scene its node; only the link to a
		// light stays empty.
		ASSERT_NE(Node, nullptr) << Guid;
		EXPECT_FALSE(Node->GetLightComponent()) << Guid;
	}
}
}
