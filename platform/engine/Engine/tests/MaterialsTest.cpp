/*
 * Checks how a material finds its parameters, blend mode and base material by walking up a chain
 * of parents, how manifest JSON turns into materials and collections, and how collection values
 * are kept per world. The chain tests share a fixture that GoogleTest builds anew for each of
 * them, so a test may override, clear or reparent a link without touching the next test. The
 * remaining tests make their own objects. Values differ from link to link, so a result shows which
 * link answered.
 */
#include "ContentAssetFixture.h"

#include "Materials/KismetMaterialLibrary.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialParameterCollection.h"
#include "Materials/MaterialParameterCollectionInstance.h"
#include "Textures/Texture2D.h"
#include "UObject/Casts.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// A base material with Roughness 0.5, Color red and DiffuseTexture T, a
// constant instance that sets Roughness 0.25 and makes it translucent, and
// a dynamic instance of the constant one.
class MaterialChainTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Texture = UTexture2D::CreateTransient(1, 1);
		Base = NewObject<UMaterial>();
		Base->DefaultScalarParameters.Add({FName(TEXT("Roughness")), 0.5f});
		Base->DefaultVectorParameters.Add({FName(TEXT("Color")), FLinearColor::Red});
		Base->DefaultTextureParameters.Add({FName(TEXT("DiffuseTexture")), Texture});
		// Overrides Roughness and the blend mode only: Color and DiffuseTexture must still be
		// found in the base, two steps up from the dynamic instance.
		Constant = NewObject<UMaterialInstanceConstant>();
		Constant->SetParentInternal(Base, false);
		Constant->ScalarParameterValues.Add({FName(TEXT("Roughness")), 0.25f});
		Constant->BasePropertyOverrides.bOverride_BlendMode = true;
		Constant->BasePropertyOverrides.BlendMode = BLEND_Translucent;
		Dynamic = UMaterialInstanceDynamic::Create(Constant, nullptr);
	}

	UTexture2D* Texture = nullptr;
	UMaterial* Base = nullptr;
	UMaterialInstanceConstant* Constant = nullptr;
	UMaterialInstanceDynamic* Dynamic = nullptr;
};
}

TEST_F(MaterialChainTest, ParametersFallBackThroughTheParents)
{
	float Roughness = -1.0f;
	// The lower-case name finds the entry added as "Roughness", since FName comparison ignores
	// case. The answer is 0.25 from the nearest parent, not the base's 0.5, and the starting value
	// of -1 would show a getter that reports success without writing.
	EXPECT_TRUE(Dynamic->GetScalarParameterValue(FName(TEXT("roughness")), Roughness));
	EXPECT_EQ(Roughness, 0.25f);
	EXPECT_EQ(Dynamic->K2_GetVectorParameterValue(FName(TEXT("Color"))), FLinearColor::Red);
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(FName(TEXT("DiffuseTexture"))), Texture);

	// Setting a name twice must overwrite its entry rather than add a second: one entry is left,
	// holding 0.9. The write stays in the dynamic instance, so the parent keeps 0.25 for its other
	// children.
	Dynamic->SetScalarParameterValue(FName(TEXT("Roughness")), 0.75f);
	Dynamic->SetScalarParameterValue(FName(TEXT("Roughness")), 0.9f);
	EXPECT_EQ(Dynamic->ScalarParameterValues.Num(), 1);
	EXPECT_EQ(Dynamic->K2_GetScalarParameterValue(FName(TEXT("Roughness"))), 0.9f);
	EXPECT_EQ(Constant->ScalarParameterValues[0].ParameterValue, 0.25f);

	// A failed lookup returns false and leaves the output alone, hence the 3.0 that must survive.
	// The K2_ getters cannot report failure, so they return zero, black or null; a caller can't
	// tell these from values really set.
	float Missing = 3.0f;
	EXPECT_FALSE(Dynamic->GetScalarParameterValue(FName(TEXT("Missing")), Missing));
	EXPECT_EQ(Missing, 3.0f);
	EXPECT_EQ(Dynamic->K2_GetScalarParameterValue(FName(TEXT("Missing"))), 0.0f);
	EXPECT_EQ(Dynamic->K2_GetVectorParameterValue(FName(TEXT("Missing"))), FLinearColor::Black);
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(FName(TEXT("Missing"))), nullptr);
}

TEST_F(MaterialChainTest, BlendModeAndBaseMaterialComeThroughTheChain)
{
	EXPECT_EQ(Base->GetBlendMode(), BLEND_Opaque);
	// The dynamic instance sets no blend mode, so the answer comes from the constant instance,
	// while GetMaterial goes on past it to the base.
	EXPECT_EQ(Dynamic->GetBlendMode(), BLEND_Translucent);
	EXPECT_EQ(Dynamic->GetMaterial(), Base);
	EXPECT_TRUE(Dynamic->GetRelevance(ERHIFeatureLevel::SM5).bTranslucency);
	EXPECT_TRUE(Base->GetRelevance(ERHIFeatureLevel::SM5).bOpaque);

	// An instance without a parent has no base material to ask and counts as opaque. Its null
	// outer is replaced by the transient package.
	UMaterialInstanceDynamic* Orphan = UMaterialInstanceDynamic::Create(nullptr, nullptr);
	EXPECT_EQ(Orphan->GetMaterial(), nullptr);
	EXPECT_EQ(Orphan->GetBlendMode(), BLEND_Opaque);
	EXPECT_EQ(Orphan->GetOuter(), GetTransientPackage());
}

TEST_F(MaterialChainTest, ParentLoopsAreRefused)
{
	// Child already hangs below Dynamic, so making it Dynamic's parent would close a ring in which
	// a walk up the parents finds no end. A refused call returns false and keeps the old parent.
	UMaterialInstanceDynamic* Child = UMaterialInstanceDynamic::Create(Dynamic, nullptr);
	EXPECT_FALSE(Dynamic->SetParentInternal(Child, false));
	EXPECT_FALSE(Dynamic->SetParentInternal(Dynamic, false));
	EXPECT_EQ(Dynamic->Parent, Constant);
	// This takes the translucent constant instance out of the chain. Child turns opaque without
	// being touched itself, so a blend mode is not fixed when an instance is made.
	EXPECT_TRUE(Dynamic->SetParentInternal(Base, false));
	EXPECT_EQ(Child->GetBlendMode(), BLEND_Opaque);
}

TEST_F(MaterialChainTest, CopyingParametersBetweenInstances)
{
	UMaterialInstanceDynamic* Source = UMaterialInstanceDynamic::Create(Base, nullptr);
	Source->SetScalarParameterValue(FName(TEXT("Alpha")), 0.5f);
	Source->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor::Blue);
	Source->SetTextureParameterValue(FName(TEXT("DiffuseTexture")), nullptr);

	// Source has no such parameter. The copy merges into what is there, so this value survives,
	// while Color from Source now hides the base's red.
	Dynamic->SetScalarParameterValue(FName(TEXT("OnlyHere")), 1.0f);
	Dynamic->CopyInterpolatedParameters(Source);
	EXPECT_EQ(Dynamic->K2_GetScalarParameterValue(FName(TEXT("OnlyHere"))), 1.0f);
	EXPECT_EQ(Dynamic->K2_GetScalarParameterValue(FName(TEXT("Alpha"))), 0.5f);
	EXPECT_EQ(Dynamic->K2_GetVectorParameterValue(FName(TEXT("Color"))), FLinearColor::Blue);
	// A texture set to none overrides the parent's texture.
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(FName(TEXT("DiffuseTexture"))), nullptr);

	// Clearing also removes the entry holding the null texture, so lookups reach the parents
	// again: Roughness is 0.25 and the texture is the base's.
	Dynamic->ClearParameterValues();
	EXPECT_EQ(Dynamic->K2_GetScalarParameterValue(FName(TEXT("Roughness"))), 0.25f);
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(FName(TEXT("DiffuseTexture"))), Texture);
}

TEST_F(MaterialChainTest, DuplicatesHaveTheirOwnRenderProxies)
{
	UMaterialInstanceDynamic* Copy = DuplicateObject(Dynamic, nullptr);
	ASSERT_NE(Copy, nullptr);
	// Each proxy must lead back to its own material. Had the duplicate taken over the proxy of its
	// source, this would give Dynamic. The parent, in contrast, is shared and not duplicated.
	EXPECT_EQ(Copy->GetRenderProxy(false)->GetMaterialInterface(), Copy);
	EXPECT_EQ(Dynamic->GetRenderProxy(true)->GetMaterialInterface(), Dynamic);
	EXPECT_TRUE(Dynamic->GetRenderProxy(true)->IsSelected());
	EXPECT_EQ(Copy->Parent, Constant);
}

TEST(MaterialsTest, DefaultSurfaceMaterialIsOneOpaqueMaterial)
{
	UMaterial* Default = UMaterial::GetDefaultMaterial(MD_Surface);
	ASSERT_NE(Default, nullptr);
	// Both calls give the same object, so a change made to it is seen by everyone who uses the
	// default.
	EXPECT_EQ(Default, UMaterial::GetDefaultMaterial(MD_Surface));
	EXPECT_EQ(Default->GetName(), TEXT("WorldGridMaterial"));
	EXPECT_EQ(Default->GetBlendMode(), BLEND_Opaque);
}

TEST(MaterialsTest, ManifestMaterialsHaveTheirBlendModeAndParameters)
{
	UMaterial* Material = Cast<UMaterial>(MakeAssetFromManifestEntry(TEXT("Material"), TEXT("GlassFixture"), R"({
		"blendMode": "Translucent", "disableDepthTest": true,
		"scalarParameters": {"Alpha": 0.65, "IOR": 1.5, "Broken": "x"},
		"vectorParameters": {"Color": [1, 0.5, 0], "Tint": [0, 0, 1, 0.5], "Bad": [1]},
		"textureParameters": {"DiffuseTexture": null, "Missing": "/Game/Tests/NoSuchTexture"}
	})"));
	ASSERT_NE(Material, nullptr);
	EXPECT_EQ(Material->GetBlendMode(), BLEND_Translucent);
	EXPECT_TRUE(Material->GetRelevance(ERHIFeatureLevel::SM5).bDisableDepthTest);
	TArray<FName> Names;
	TArray<FGuid> Ids;
	Material->GetAllScalarParameterNames(Names, Ids);
	// Three scalars are listed but "Broken" holds a string, so two remain; a bad entry does not
	// stop the material from loading.
	EXPECT_EQ(Names.Num(), 2);
	EXPECT_EQ(Ids.Num(), 2);
	float IOR = 0.0f;
	EXPECT_TRUE(Material->GetScalarParameterValue(FName(TEXT("IOR")), IOR));
	EXPECT_EQ(IOR, 1.5f);
	FLinearColor Color;
	EXPECT_TRUE(Material->GetVectorParameterValue(FName(TEXT("Color")), Color));
	// Three numbers are enough for a colour, with alpha filled in as 1.
	EXPECT_EQ(Color, FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));
	Material->GetAllVectorParameterNames(Names, Ids);
	// "Bad" has a single number and is dropped, leaving Color and Tint. The count of 2 also shows
	// that the call replaces the scalar names in the reused array, as appending would give 4.
	EXPECT_EQ(Names.Num(), 2);
	Material->GetAllTextureParameterNames(Names, Ids);
	// Textures differ: a null and a path that leads nowhere both keep their names declared.
	EXPECT_EQ(Names.Num(), 2);

	UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(MakeAssetFromManifestEntry(
		TEXT("MaterialInstanceConstant"), TEXT("InstanceFixture"), R"({"parent": "/Game/Tests/NoSuchParent", "blendMode": "Masked"})"));
	ASSERT_NE(Instance, nullptr);
	// An unknown parent does not stop the instance from being made, and its own blend mode still
	// applies.
	EXPECT_EQ(Instance->Parent, nullptr);
	EXPECT_EQ(Instance->GetBlendMode(), BLEND_Masked);
}

TEST(MaterialsTest, ManifestParameterCollectionsDeclareTheirParameters)
{
	UMaterialParameterCollection* Collection =
		Cast<UMaterialParameterCollection>(MakeAssetFromManifestEntry(TEXT("MaterialParameterCollection"), TEXT("CollectionFixture"),
			R"({"scalarParameters": {"EnableClipPlane0": 1, "LightMapStrength": 1}, "vectorParameters": {"PlanePosition0": [0, 0, 0, 1]}})"));
	ASSERT_NE(Collection, nullptr);
	ASSERT_NE(Collection->GetScalarParameterByName(FName(TEXT("enableclipplane0"))), nullptr);
	EXPECT_EQ(Collection->GetScalarParameterByName(FName(TEXT("EnableClipPlane0")))->DefaultValue, 1.0f);
	EXPECT_EQ(Collection->GetVectorParameterByName(FName(TEXT("PlanePosition0")))->DefaultValue, FLinearColor(0, 0, 0, 1));
	// Scalars and vectors are looked up apart, so a vector's name is not found among the scalars.
	EXPECT_EQ(Collection->GetScalarParameterByName(FName(TEXT("PlanePosition0"))), nullptr);
}

TEST(MaterialsTest, ParameterCollectionValuesBelongToOneWorld)
{
	UMaterialParameterCollection* Collection = NewObject<UMaterialParameterCollection>();
	Collection->ScalarParameters.Add({FName(TEXT("LightMapStrength")), FGuid(), 1.0f});
	Collection->VectorParameters.Add({FName(TEXT("PlanePosition2")), FGuid(), FLinearColor::Black});
	UWorld* First = NewObject<UWorld>();
	UWorld* Second = NewObject<UWorld>();
	// Made with First as its outer, so it can stand in for that world as context: what is written
	// through it is read back through First.
	UMaterialInstanceDynamic* InFirst = UMaterialInstanceDynamic::Create(nullptr, First);

	UKismetMaterialLibrary::SetScalarParameterValue(InFirst, Collection, FName(TEXT("LightMapStrength")), 0.25f);
	UKismetMaterialLibrary::SetVectorParameterValue(First, Collection, FName(TEXT("PlanePosition2")), FLinearColor(100, 0, 50, 1));
	UKismetMaterialLibrary::SetScalarParameterValue(First, Collection, FName(TEXT("NotDeclared")), 5.0f);
	EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(First, Collection, FName(TEXT("LightMapStrength"))), 0.25f);
	EXPECT_EQ(UKismetMaterialLibrary::GetVectorParameterValue(First, Collection, FName(TEXT("PlanePosition2"))), FLinearColor(100, 0, 50, 1));
	EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(First, Collection, FName(TEXT("NotDeclared"))), 0.0f);
	// Second was never written to and still gives the declared default of 1.0, not First's 0.25.
	EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(Second, Collection, FName(TEXT("LightMapStrength"))), 1.0f);
	EXPECT_EQ(UMaterialParameterCollectionInstance::FindOrCreate(First, Collection),
		UMaterialParameterCollectionInstance::FindOrCreate(InFirst, Collection));

	// Without a world or a collection nothing is kept.
	UKismetMaterialLibrary::SetScalarParameterValue(Collection, Collection, FName(TEXT("LightMapStrength")), 0.5f);
	UKismetMaterialLibrary::SetScalarParameterValue(First, nullptr, FName(TEXT("LightMapStrength")), 0.5f);
	// Without a world the result is 0, not the collection's default of 1.0.
	EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(nullptr, Collection, FName(TEXT("LightMapStrength"))), 0.0f);
	// Neither of the two writes of 0.5 reached First.
	EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(First, Collection, FName(TEXT("LightMapStrength"))), 0.25f);

	// A world that ends takes its values with it.
	First->MarkPendingKill();
	UWorld* Next = NewObject<UWorld>();
	EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(Next, Collection, FName(TEXT("LightMapStrength"))), 1.0f);
}
