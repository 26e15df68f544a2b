// Materials end to end: each kind's base material and parameters, and the
// textures of the texture slots.

#include "SceneLoadingFixtures.h"

#include "QuarelBasicMaterial.h"
#include "QuarelMaterial.h"
#include "Textures/Texture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace quarel_scene_writer;
using QuarelProtoBuf::MaterialData;
using SceneLoadingFixtures::FSceneLoadTest;

// One row of the table: Fill writes the kind under test into an otherwise nearly empty
// MaterialData, and the other fields say what the loaded instance must look like. The test reads
// each row twice, once to write the scene and once to check the result.
struct FMaterialCase
{
	// Written into the scene as the material's name and repeated in the trace of a failure, so it
	// should tell the rows apart.
	const char* Name;
	std::function<void(MaterialData&)> Fill;
	// Compared with the name of the instance's parent, which shows whether the opaque, translucent
	// or masked variant was chosen.
	const char* BaseMaterial;
	UQuarelBasicMaterial::EQuarelMaterialType Type;
	// Parameters not listed here or in Colors are not checked; an empty map checks nothing.
	std::map<std::string, float> Scalars;
	std::map<std::string, FLinearColor> Colors;
};

// Names an opacity file that this test does not write to disk. The masked rows still expect their
// masked base, so the choice must rest on the slot naming a file, not on the image having loaded.
void WithOpacityTexture(MaterialData& Data)
{
	Data.mutable_textures()->mutable_opacitytexture()->set_file("missing-mask.png");
}

// Only alpha varies between the general rows. The colours are given alphas of 0.5 and 0 so that
// the 1 expected in the result cannot be a value passed through from the scene.
void SetGeneral(MaterialData& Data, double Alpha)
{
	auto* General = Data.mutable_generaldata();
	setColor(General->mutable_diffuse(), 0.2, 0.4, 0.6, 0.5);
	setColor(General->mutable_specular(), 1, 1, 1, 0);
	setColor(General->mutable_emission(), 0.1, 0, 0, 0);
	General->set_alpha(Alpha);
	General->set_reflectivity(0.3);
}

using EType = UQuarelBasicMaterial::EQuarelMaterialType;

const std::vector<FMaterialCase>& Cases()
{
	static const std::vector<FMaterialCase> All = {
		{"general translucent", [](MaterialData& D) { SetGeneral(D, 0.5); }, "DefaultTranslucent", EType::MT_General,
			{{"Alpha", 0.5f}, {"Reflectivity", 0.3f}},
			// The scene's colour alphas become 1 for the general material.
			{{"Color", FLinearColor(0.2f, 0.4f, 0.6f, 1)}, {"Specular", FLinearColor(1, 1, 1, 1)}, {"Emission", FLinearColor(0.1f, 0, 0, 1)}}},
		{"general masked",
			[](MaterialData& D) {
				// With alpha 0.5 alone this would be the translucent row above. The opacity
				// texture takes precedence and selects the mask, while the Alpha parameter still
				// carries 0.5.
				SetGeneral(D, 0.5);
				WithOpacityTexture(D);
			},
			"MaskMaterial", EType::MT_General, {{"Alpha", 0.5f}}, {}},
		{"general opaque", [](MaterialData& D) { SetGeneral(D, 1); }, "Default", EType::MT_General, {{"Alpha", 1}}, {}},
		{"velvet drawn as general",
			[](MaterialData& D) {
				SetGeneral(D, 1);
				// The velvet alpha of 0.2 must not show anywhere: a translucent base or an Alpha
				// of 0.2 would mean the velvet data had been used.
				D.mutable_velvet()->set_alpha(0.2);
			},
			"Default", EType::MT_General, {{"Alpha", 1}}, {}},
		{"metal translucent",
			[](MaterialData& D) {
				auto* M = D.mutable_metal();
				// Unlike the general material, metal keeps the alpha of its colour: 0.6 arrives in
				// Color, while the separate alpha of 0.4 goes to Alpha and selects the translucent
				// base.
				setColor(M->mutable_reflectance(), 0.9, 0.8, 0.7, 0.6);
				M->set_roughness(0.35);
				M->set_alpha(0.4);
			},
			"GeneralMaterialTranslucent", EType::MT_Metal, {{"Alpha", 0.4f}, {"Metalic", 1}, {"Roughness", 0.35f}},
			{{"Color", FLinearColor(0.9f, 0.8f, 0.7f, 0.6f)}}},
		{"metal opaque", [](MaterialData& D) { D.mutable_metal()->set_alpha(1); }, "GeneralMaterial", EType::MT_Metal, {{"Alpha", 1}}, {}},
		{"plastic",
			[](MaterialData& D) {
				// The index does not reach Specular as written. The two plastic rows fit the index
				// less 1, held to at most 1: 1.5 gives 0.5, and 3 gives 1 rather than 2.
				D.mutable_plastic()->set_eta(1.5);
				D.mutable_plastic()->set_alpha(1);
			},
			"GeneralMaterial", EType::MT_Plastic, {{"Specular", 0.5f}, {"Metalic", 0}, {"Alpha", 1}}, {}},
		{"plastic of high index",
			[](MaterialData& D) {
				D.mutable_plastic()->set_eta(3);
				D.mutable_plastic()->set_alpha(1);
			},
			"GeneralMaterial", EType::MT_Plastic, {{"Specular", 1}}, {}},
		{"matte", [](MaterialData& D) { D.mutable_matte()->set_alpha(1); }, "GeneralMaterial", EType::MT_Matte,
			{{"Metalic", 0}, {"Roughness", 1}, {"Alpha", 1}}, {}},
		{"metallic paint", [](MaterialData& D) { D.mutable_metallicpaint()->set_alpha(1); }, "GeneralMaterial", EType::MT_MetallicPaint,
			{{"Metalic", 1}, {"Roughness", 0.2f}}, {}},
		{"shiny metal translucent", [](MaterialData& D) { D.mutable_shinymetal()->set_alpha(0.9); }, "GeneralMaterialTranslucent",
			EType::MT_ShinyMetal, {{"Metalic", 1}, {"Roughness", 0.2f}, {"Alpha", 0.9f}}, {}},
		{"metal masked",
			[](MaterialData& D) {
				// An alpha of 1 alone would select GeneralMaterial; the opacity texture moves
				// metal to the same mask base that the general material uses.
				D.mutable_metal()->set_alpha(1);
				WithOpacityTexture(D);
			},
			"MaskMaterial", EType::MT_Metal, {{"Alpha", 1}}, {}},
		{"mirror masked keeps its own alpha",
			[](MaterialData& D) {
				// Mirror does not go to MaskMaterial. An opacity texture selects its own
				// translucent base even at alpha 1, and Alpha stays 1.
				D.mutable_mirror()->set_alpha(1);
				WithOpacityTexture(D);
			},
			"MirrorTranslucent", EType::MT_Mirror, {{"Alpha", 1}}, {}},
		{"mirror translucent", [](MaterialData& D) { D.mutable_mirror()->set_alpha(0.5); }, "MirrorTranslucent", EType::MT_Mirror, {{"Alpha", 0.5f}},
			{}},
		{"mirror", [](MaterialData& D) { D.mutable_mirror()->set_alpha(1); }, "Mirror", EType::MT_Mirror, {{"Alpha", 1}}, {}},
		{"rough dielectric",
			[](MaterialData& D) {
				auto* M = D.mutable_roughdielectric();
				// IOR is expected as the difference of the two indices, 1.5 - 1.0 = 0.5, not as
				// their ratio.
				M->set_etaoutside(1.5);
				M->set_etainside(1.0);
				M->set_roughness(0.1);
				M->set_alpha(1); // not read: glass is always 0.65
			},
			"Glass", EType::MT_RoughDielectric, {{"Alpha", 0.65f}, {"IOR", 0.5f}, {"Roughness", 0.1f}}, {}},
		{"thin dielectric",
			[](MaterialData& D) {
				auto* M = D.mutable_thindielectric();
				M->set_eta(1.33);
				// Thickness is expected in the Roughness parameter, 0.02 here. The index goes to
				// IOR unchanged, and alpha is read, unlike for the rough dielectric above.
				M->set_thickness(0.02);
				M->set_alpha(0.3);
			},
			"Glass", EType::MT_ThinDielectric, {{"Alpha", 0.3f}, {"IOR", 1.33f}, {"Roughness", 0.02f}}, {}},
		{"thin subsurface",
			[](MaterialData& D) {
				// Reflection and transmission pass through as written, but SSSAmount is computed:
				// the expected 0.7 is none of the three coefficients set here.
				auto* M = D.mutable_thinsss();
				M->set_absorptioncoeffecient(0.4);
				M->set_reflectioncoeffecient(0.25);
				M->set_transmissioncoeffecient(0.75);
				M->set_alpha(0.1); // not read
			},
			"Subsurface", EType::MT_ThinSubsurface, {{"SSSAmount", 0.7f}, {"SSSReflection", 0.25f}, {"SSSTransmition", 0.75f}, {"Alpha", 1}}, {}},
		{"emitter",
			[](MaterialData& D) {
				auto* M = D.mutable_emitter();
				setColor(M->mutable_emissioncolor(), 1, 0.5, 0, 1);
				// The two strengths are separate parameters. No alpha is written in this row, yet
				// Alpha must be 1.
				M->set_strength(8);
				M->set_visiblestrength(2);
			},
			"Emitter", EType::MT_Emitter, {{"Strength", 8}, {"VisibleStrenth", 2}, {"Alpha", 1}}, {{"Color", FLinearColor(1, 0.5f, 0, 1)}}},
		{"water",
			[](MaterialData& D) {
				auto* M = D.mutable_water();
				// One colour in the scene yields two parameters: ColorA is the colour itself and
				// ColorB is 1.2 times it, alpha included, so 0.5 becomes 0.6 in both blue and
				// alpha.
				setColor(M->mutable_color(), 0.1, 0.2, 0.5, 0.5);
				M->set_waterdepth(3);
				M->set_wavespeed(0.5);
			},
			"Water", EType::MT_Water, {{"WaterDepth", 3}, {"WaveSpeed", 0.5f}, {"Alpha", 1}},
			{{"ColorA", FLinearColor(0.1f, 0.2f, 0.5f, 0.5f)}, {"ColorB", FLinearColor(0.12f, 0.24f, 0.6f, 0.6f)}}},
	};
	return All;
}

class MaterialsLoad : public FSceneLoadTest
{
protected:
	// Returns null both when the GUID finds no material and when the material has no instance, so
	// callers assert on the result before using it. The pointer carries no ownership, because the
	// shared pointer is let go on return.
	UQuarelBasicMaterial* Instance(const FString& Guid) const
	{
		TSharedPtr<FQuarelMaterial> Material = Shared<FQuarelMaterial>(Guid);
		return Material ? Material->GetBasicMaterial() : nullptr;
	}
};

// All rows go into one scene and are loaded together, so a parameter leaking from one material
// into another would show as well as a wrong mapping.
TEST_F(MaterialsLoad, EachKindGetsItsBaseMaterialAndParameters)
{
	Document Doc;
	auto* Graph = addSceneGraph(Doc);
	for (size_t I = 0; I < Cases().size(); ++I)
	{
		auto* Material = Graph->add_materials();
		// The GUID is made from the row's index ("m0", "m1" and so on); the checking loop rebuilds
		// the same string to find the instance.
		Material->set_guid("m" + std::to_string(I));
		Material->mutable_data()->set_name(Cases()[I].Name);
		Cases()[I].Fill(*Material->mutable_data());
	}
	Load(Doc);

	for (size_t I = 0; I < Cases().size(); ++I)
	{
		const FMaterialCase& Case = Cases()[I];
		SCOPED_TRACE(Case.Name);
		UQuarelBasicMaterial* Made = Instance(FString(("m" + std::to_string(I)).c_str()));
		// A failed ASSERT leaves the whole test, so the rows after it go unchecked; the EXPECTs
		// below let the remaining rows run.
		ASSERT_NE(Made, nullptr);
		ASSERT_NE(Made->Parent, nullptr);
		// Both names become std::wstring so that their text is compared, not their addresses.
		EXPECT_EQ(std::wstring(*Made->Parent->GetName()), std::wstring(*FString(Case.BaseMaterial)));
		EXPECT_EQ(Made->GetMaterialType(), Case.Type);
		EXPECT_EQ(Made->GetOuter(), GameState);
		for (const auto& [Name, Expected] : Case.Scalars)
		{
			// No row expects -1, so a lookup that leaves the value untouched fails the comparison
			// too.
			float Value = -1;
			EXPECT_TRUE(Made->GetScalarParameterValue(FName(Name.c_str()), Value)) << Name;
			// The scene holds doubles and the parameters are floats, so values such as 0.35 are
			// compared with a small tolerance.
			EXPECT_NEAR(Value, Expected, 1e-5f) << Name;
		}
		for (const auto& [Name, Expected] : Case.Colors)
		{
			FLinearColor Value;
			EXPECT_TRUE(Made->GetVectorParameterValue(FName(Name.c_str()), Value)) << Name;
			EXPECT_NEAR(Value.R, Expected.R, 1e-5f) << Name;
			EXPECT_NEAR(Value.G, Expected.G, 1e-5f) << Name;
			EXPECT_NEAR(Value.B, Expected.B, 1e-5f) << Name;
			EXPECT_NEAR(Value.A, Expected.A, 1e-5f) << Name;
		}
	}
}

// Two materials in one scene share an image that exists; two further slots name one file that is
// missing and one that lies outside the scene's folder.
TEST_F(MaterialsLoad, TexturesLoadIntoTheirSlotsWithOffsetAndScale)
{
	Folder.Write("scene/textures/wood.png", SceneLoadingFixtures::TinyPng());
	// The same bytes as wood.png, so if this one is left out the cause is its place and not its
	// content.
	Folder.Write("outside.png", SceneLoadingFixtures::TinyPng());
	Document Doc;
	auto* Graph = addSceneGraph(Doc);
	auto* Data = Graph->add_materials();
	Data->set_guid("textured");
	auto* Textures = Data->mutable_data()->mutable_textures();
	auto* Diffuse = Textures->mutable_diffusetexture();
	Diffuse->set_file("textures/wood.png");
	Diffuse->mutable_offset()->set_u(0.1);
	Diffuse->mutable_offset()->set_v(0.2);
	Diffuse->mutable_scale()->set_u(2);
	Diffuse->mutable_scale()->set_v(3);
	Textures->mutable_bumptexture()->set_file("textures/missing.png");
	// The strengths are set beside textures that will not load; they are still expected as
	// parameters below.
	Textures->set_bumpstrength(0.7);
	Textures->mutable_normaltexture()->set_file("../outside.png"); // leaves the scene's folder
	Textures->set_normalstrength(0.4);
	auto* Metal = Graph->add_materials();
	Metal->set_guid("rough-metal");
	Metal->mutable_data()->mutable_metal()->mutable_roughnessmap()->set_file("textures/wood.png");
	// A value that must lose to the map: the check at the end expects 1, not 0.3.
	Metal->mutable_data()->mutable_metal()->set_roughness(0.3);
	// The scene is saved one folder down, which makes "textures/wood.png" resolve to
	// scene/textures and "../outside.png" climb out of the scene's folder.
	Load(Doc, "scene/scene.vrzel");

	UQuarelBasicMaterial* Made = Instance(TEXT("textured"));
	ASSERT_NE(Made, nullptr);
	UTexture* Texture = nullptr;
	ASSERT_TRUE(Made->GetTextureParameterValue(TEXT("DiffuseTexture"), Texture));
	EXPECT_NE(Texture, nullptr);
	// The database finds a texture by its full path and hands back the very object that the
	// material uses.
	EXPECT_EQ(Database()->GetTexture(Folder.Path("scene/textures/wood.png")), Texture);
	const std::pair<const TCHAR*, float> Expected[] = {{TEXT("DiffuseOffsetU"), 0.1f}, {TEXT("DiffuseOffsetV"), 0.2f}, {TEXT("DiffuseScaleU"), 2.0f},
		{TEXT("DiffuseScaleV"), 3.0f}, {TEXT("BumpStrength"), 0.7f}, {TEXT("NormalStrength"), 0.4f}};
	for (const auto& [Name, Value] : Expected)
	{
		float Actual = -1;
		EXPECT_TRUE(Made->GetScalarParameterValue(Name, Actual));
		EXPECT_NEAR(Actual, Value, 1e-6f) << std::wstring(Name);
	}
	// A texture that does not load, or lies outside the scene's folder,
	// leaves its slot at the base material's default.
	UTexture* Bump = nullptr;
	Made->GetTextureParameterValue(TEXT("BumpTexture"), Bump);
	EXPECT_EQ(Bump, nullptr);
	UTexture* Normal = nullptr;
	Made->GetTextureParameterValue(TEXT("NormalTexture"), Normal);
	EXPECT_EQ(Normal, nullptr);
	EXPECT_EQ(Database()->GetTexture(Folder.Path("outside.png")), nullptr);
	// The two are missing.png and ../outside.png. wood.png is named by both materials and adds
	// nothing.
	EXPECT_EQ(Database()->GetLoadReport().Num(EQuarelLeftOut::TextureNotLoaded), 2);

	// A roughness map wins over the roughness value, and is cached once.
	UQuarelBasicMaterial* Rough = Instance(TEXT("rough-metal"));
	ASSERT_NE(Rough, nullptr);
	UTexture* Map = nullptr;
	EXPECT_TRUE(Rough->GetTextureParameterValue(TEXT("RoughnessTexture"), Map));
	// The same pointer as the first material's diffuse texture: one file gives one texture object,
	// even across materials and slots.
	EXPECT_EQ(Map, Texture);
	float Roughness = 0;
	EXPECT_TRUE(Rough->GetScalarParameterValue(TEXT("Roughness"), Roughness));
	EXPECT_EQ(Roughness, 1.0f);
}
}
