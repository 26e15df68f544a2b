/*
 * Checks how a JSON manifest turns content paths into objects and classes: an asset entry goes
 * through the factory registered for its class string, a blueprint entry becomes a class derived
 * from its parent. Four of the five tests first load a small fixture into the process-wide
 * manifest and leave it and its factories there; the last reads the shipped manifest into a local
 * instance, so the shared one is untouched. Lookups run through LoadObject, StaticLoadClass and
 * the constructor finders, and pointer equality proves that a repeated lookup gave the first
 * result again.
 */
#include "TestClasses.h"

#include "Content/ContentManifest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
// NoFactory has a class string without a factory, Loop names itself as its parent and Orphan names
// a parent that does not exist; all three have to load as null. ChildBlueprint gives its parent as
// a package path, so resolving it needs a second lookup in the manifest.
const char* const FixtureManifest = R"({
  "project": { "defaultMap": "/Game/Tests/Map" },
  "assets": {
    "/Game/Tests/Thing.Thing": { "class": "TestThing", "value": 11 },
    "/Game/Tests/Listener.Listener": { "class": "TestListener" },
    "/Game/Tests/NoFactory.NoFactory": { "class": "Unregistered" },
    "/Game/Tests/ThingBlueprint.ThingBlueprint": { "class": "WidgetBlueprint", "parentClass": "TestThing", "widgets": ["CloseButton"] },
    "/Game/Tests/ChildBlueprint.ChildBlueprint": { "class": "Blueprint", "parentClass": "/Game/Tests/ThingBlueprint" },
    "/Game/Tests/Loop.Loop": { "class": "Blueprint", "parentClass": "/Game/Tests/Loop" },
    "/Game/Tests/Orphan.Orphan": { "class": "Blueprint", "parentClass": "NoSuchClass" }
  }
})";

// The tests share the program's manifest: each puts the fixture in place.
void UseFixtureManifest()
{
	FContentManifest& Manifest = FContentManifest::Get();
	FString Error;
	// A fatal gtest assertion returns from this helper only: the calling test goes on, without the
	// registrations below.
	ASSERT_TRUE(Manifest.LoadFromString(FixtureManifest, &Error)) << TCHAR_TO_UTF8(*Error);
	// An entry without "value" still makes an object, with Value 0. Package and Name must be
	// passed on to NewObject, since the object's path name comes from them.
	Manifest.RegisterFactory(TEXT("TestThing"), [](const FContentAsset& Asset, UObject* Package, FName Name) -> UObject* {
		UTestThing* Thing = NewObject<UTestThing>(Package, Name, RF_Public);
		Thing->Value = Asset.GetProperties().value("value", 0);
		return Thing;
	});
	Manifest.RegisterFactory(TEXT("TestListener"),
		[](const FContentAsset&, UObject* Package, FName Name) -> UObject* { return NewObject<UTestListener>(Package, Name, RF_Public); });
}
}

TEST(ContentTest, AssetsLoadThroughTheirFactoryOnceForEveryPathForm)
{
	UseFixtureManifest();
	// The class prefix and the quotes are only a wrapper; the object's own path name is the part
	// between the quotes.
	UTestThing* Thing = LoadObject<UTestThing>(nullptr, TEXT("TestThing'/Game/Tests/Thing.Thing'"));
	ASSERT_NE(Thing, nullptr);
	EXPECT_EQ(Thing->Value, 11);
	EXPECT_TRUE(Thing->GetPathName().Equals(TEXT("/Game/Tests/Thing.Thing")));
	// Without an asset name the last part of the package path is used, so /Game/Tests/Thing means
	// /Game/Tests/Thing.Thing. A second object here would mean the factory had run again.
	EXPECT_EQ(LoadObject<UTestThing>(nullptr, TEXT("/Game/Tests/Thing")), Thing);
	EXPECT_EQ(LoadObject<UTestThing>(nullptr, TEXT("/game/tests/thing.thing")), Thing);
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Game/Tests/Thing.Thing")), Thing);

	EXPECT_EQ(LoadObject<UTestListener>(nullptr, TEXT("/Game/Tests/Thing.Thing")), nullptr) << "an asset of another class";
	EXPECT_NE(LoadObject<UTestListener>(nullptr, TEXT("/Game/Tests/Listener")), nullptr);
	EXPECT_EQ(LoadObject<UObject>(nullptr, TEXT("/Game/Tests/Missing.Missing")), nullptr);
	EXPECT_EQ(LoadObject<UObject>(nullptr, TEXT("/Game/Tests/NoFactory")), nullptr);
	// In order: empty, no leading slash, a quote that is never closed, no name after the last
	// slash, no name after the dot.
	for (const TCHAR* Bad :
		{TEXT(""), TEXT("Game/Tests/Thing"), TEXT("Material'/Game/Tests/Thing.Thing"), TEXT("/Game/Tests/"), TEXT("/Game/Tests/Thing.")})
	{
		EXPECT_EQ(LoadObject<UObject>(nullptr, Bad), nullptr) << Bad;
	}
}

TEST(ContentTest, BlueprintsBecomeClassesDerivedFromTheirParent)
{
	UseFixtureManifest();
	UClass* Class = StaticLoadClass(UTestThing::StaticClass(), nullptr, TEXT("/Game/Tests/ThingBlueprint"));
	ASSERT_NE(Class, nullptr);
	// The class takes the asset's name plus _C, which keeps it apart from the blueprint asset
	// itself.
	EXPECT_TRUE(Class->GetName().Equals(TEXT("ThingBlueprint_C")));
	EXPECT_EQ(Class->GetSuperClass(), UTestThing::StaticClass());
	ASSERT_NE(Class->GetContentAsset(), nullptr);
	// The class keeps access to its manifest entry, so data such as the widget list can be read
	// from the class later.
	EXPECT_EQ(Class->GetContentAsset()->GetProperties()["widgets"][0], "CloseButton");
	EXPECT_EQ(StaticLoadClass(nullptr, nullptr, TEXT("/Game/Tests/ThingBlueprint.ThingBlueprint_C")), Class);
	// The first argument is the required base: the class exists, but it derives from UTestThing,
	// so the load gives null.
	EXPECT_EQ(StaticLoadClass(UTestListener::StaticClass(), nullptr, TEXT("/Game/Tests/ThingBlueprint")), nullptr);
	// Native classes are reached through a /Script path and their name without the U prefix.
	EXPECT_EQ(StaticLoadClass(nullptr, nullptr, TEXT("/Script/CoreUObjectTests.TestListener")), UTestListener::StaticClass());

	UClass* Child = LoadClass<UTestThing>(nullptr, TEXT("/Game/Tests/ChildBlueprint"));
	ASSERT_NE(Child, nullptr);
	// The parent must be the very class object loaded above; a second copy would break IsA between
	// the two blueprints.
	EXPECT_EQ(Child->GetSuperClass(), Class);
	EXPECT_EQ(StaticLoadClass(nullptr, nullptr, TEXT("/Game/Tests/Loop")), nullptr);
	EXPECT_EQ(StaticLoadClass(nullptr, nullptr, TEXT("/Game/Tests/Orphan")), nullptr);
	EXPECT_EQ(StaticLoadClass(nullptr, nullptr, TEXT("/Game/Tests/Thing")), nullptr) << "not a blueprint";

	// The C++ type stays UTestThing, while GetClass reports the class made from the manifest.
	// Nothing overrides Ping in the fixture, so the call falls through two blueprint classes to
	// the native body.
	UTestThing* Instance = NewObject<UTestThing>(GetTransientPackage(), Child);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetClass(), Child);
	EXPECT_TRUE(Instance->IsA(Class));
	Instance->Ping(TEXT("x"));
	EXPECT_TRUE(Instance->LastPing.Equals(TEXT("native x")));
}

TEST(ContentTest, ConstructorHelpersFindContentOnlyDuringConstruction)
{
	UseFixtureManifest();
	// NewObject runs the UTestOwner constructor, where the subobject is made and both finders look
	// up their paths.
	UTestOwner* Owner = NewObject<UTestOwner>();
	ASSERT_NE(Owner->Part, nullptr);
	EXPECT_EQ(Owner->Part->GetOuter(), Owner);
	EXPECT_TRUE(Owner->Part->GetName().Equals(TEXT("Part")));
	EXPECT_EQ(Owner->FoundInConstructor, LoadObject<UTestThing>(nullptr, TEXT("/Game/Tests/Thing")));
	ASSERT_NE(Owner->FoundClass.Get(), nullptr);
	EXPECT_TRUE(Owner->FoundClass->GetName().Equals(TEXT("ThingBlueprint_C")));

	// The same path was found inside the constructor, so the failure here comes from where the
	// finder is used, not from the path.
	ConstructorHelpers::FObjectFinder<UTestThing> Outside(TEXT("/Game/Tests/Thing"));
	EXPECT_FALSE(Outside.Succeeded());
}

TEST(ContentTest, MalformedManifestsAreRejectedWithoutLosingTheAssets)
{
	UseFixtureManifest();
	FContentManifest& Manifest = FContentManifest::Get();
	// In order: cut-off JSON, a root that is no object, an asset without a class, a key without an
	// asset name, a class that is no string, a project that is no object.
	for (const char* Bad : {"{ \"assets\": ", "[]", R"({"assets": {"/Game/A.A": {"parentClass": "X"}}})",
			 R"({"assets": {"/Game/A": {"class": "Material"}}})", R"({"assets": {"/Game/A.A": {"class": 3}}})", R"({"project": 1})"})
	{
		FString Error;
		EXPECT_FALSE(Manifest.LoadFromString(Bad, &Error)) << Bad;
		EXPECT_FALSE(Error.IsEmpty());
	}
	// After six failed loads the fixture still answers, so a load may replace the current content
	// only once the whole text has been accepted.
	EXPECT_NE(Manifest.FindAsset(TEXT("/Game/Tests/Thing")), nullptr);
	EXPECT_EQ(Manifest.GetProjectSettings().value("defaultMap", ""), "/Game/Tests/Map");
}

TEST(ContentTest, ShippedManifestDeclaresTheContentTheViewerNames)
{
	FContentManifest Shipped;
	FString Error;
	ASSERT_TRUE(Shipped.LoadFromFile(TEXT(QUAREL_CONTENT_MANIFEST_FILE), &Error)) << TCHAR_TO_UTF8(*Error);

	struct FExpected
	{
		const TCHAR* Path;
		const TCHAR* Kind;
	};
	// The paths mix the accepted forms on purpose: class prefix with quotes, a bare package path,
	// and quotes without a class. FindAsset has to resolve them all.
	const FExpected Expected[] = {
		{TEXT("Material'/Game/Material/Default.Default'"), TEXT("Material")},
		{TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/GeneralMaterialTranslucent_Clipping.GeneralMaterialTranslucent_Clipping'"),
			TEXT("MaterialInstanceConstant")},
		{TEXT("Material'/Game/Material/LightMapMaterial.LightMapMaterial'"), TEXT("Material")},
		{TEXT("Material'/Game/Material/XRayMaterial.XRayMaterial'"), TEXT("Material")},
		{TEXT("/Game/Material/GeneralMatParams"), TEXT("MaterialParameterCollection")},
		{TEXT("ParticleSystem'/Game/Particles/P_SmokeSpread.P_SmokeSpread'"), TEXT("ParticleSystem")},
		{TEXT("StaticMesh'/Game/Props/PlaneCorner.PlaneCorner'"), TEXT("StaticMesh")},
		{TEXT("TextureRenderTarget2D'/Game/Textures/SceneRenderTarget.SceneRenderTarget'"), TEXT("TextureRenderTarget2D")},
		{TEXT("SoundWave'/Game/SoundFiles/FootstepSound.FootstepSound'"), TEXT("SoundWave")},
		{TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/FlyButtonON.FlyButtonON'"), TEXT("Texture2D")},
		{TEXT("/Game/QuarelGUI/QuarelCircleMenuUI"), TEXT("WidgetBlueprint")},
		{TEXT("/Game/QuarelGUI/MobileShowRoomElement/QuarelMobShowRoomTurorial"), TEXT("WidgetBlueprint")},
		{TEXT("/Game/VRContent/OculusMotionController/OculusControllerMaterial_Inst"), TEXT("MaterialInstanceConstant")},
		{TEXT("'/Game/QuarelGUI/GUIMaterials/M_QuickAccessBG'"), TEXT("Material")},
		{TEXT("StaticMesh'/Engine/BasicShapes/Sphere.Sphere'"), TEXT("StaticMesh")},
		{TEXT("/Game/Maps/BasicLevel"), TEXT("World")},
	};
	for (const FExpected& Entry : Expected)
	{
		const FContentAsset* Asset = Shipped.FindAsset(Entry.Path);
		// Fatal, because the next check dereferences Asset.
		ASSERT_NE(Asset, nullptr) << TCHAR_TO_UTF8(Entry.Path);
		EXPECT_TRUE(Asset->Kind.Equals(Entry.Kind)) << TCHAR_TO_UTF8(Entry.Path);
	}

	// Thirteen base materials, each with a clipping variant; instances name parents that exist.
	int32 ClippingVariants = 0;
	for (const FString& Path : Shipped.GetAssetPaths())
	{
		// Path comes from the manifest's own list, so the result is used without a null check.
		const FContentAsset* Asset = Shipped.FindAsset(Path);
		if (Asset->PackageName.StartsWith(TEXT("/Game/Material/ClippingMaterials/")) && Asset->AssetName.EndsWith(TEXT("_Clipping")))
			++ClippingVariants;
		if (Asset->Kind.Equals(TEXT("MaterialInstanceConstant")))
		{
			// The parent is looked up in the same manifest, so an instance of a material that is
			// not declared there fails with its path printed.
			EXPECT_NE(Shipped.FindAsset(Asset->GetString("parent")), nullptr) << TCHAR_TO_UTF8(*Path);
		}
		if (Asset->Kind.Equals(TEXT("WidgetBlueprint")))
		{
			EXPECT_FALSE(Asset->ParentClass.IsEmpty()) << TCHAR_TO_UTF8(*Path);
		}
	}
	EXPECT_EQ(ClippingVariants, 13);

	// A set makes the check independent of actor order and lets the map hold further actors.
	TSet<FString> ActorNames;
	for (const auto& Actor : Shipped.FindAsset(TEXT("/Game/Maps/BasicLevel"))->GetProperties()["actors"])
		ActorNames.Add(FString(UTF8_TO_TCHAR(Actor["name"].get<std::string>().c_str())));
	for (const TCHAR* Name :
		{TEXT("TheSun"), TEXT("TheSkyLight"), TEXT("TheSkySphere"), TEXT("TheFog"), TEXT("TheAtmosphere"), TEXT("GlobalPostProcessVolume")})
		EXPECT_TRUE(ActorNames.Contains(Name)) << TCHAR_TO_UTF8(Name);
	EXPECT_EQ(Shipped.GetProjectSettings().value("defaultMap", ""), "/Game/Maps/BasicLevel");
}
