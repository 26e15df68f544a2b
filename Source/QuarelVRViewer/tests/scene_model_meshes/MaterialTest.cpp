/*
 * Checks which library material a variant name or a material type maps to, and how values travel
 * from a shared FQuarelMaterial to the copies attached to it. The first two tests run static name
 * functions over tables of cases and need no world. The others build on the MeshWorld fixture,
 * whose scene database supplies the base materials. There a shared material holds one instance,
 * copies attach to it, and replacing or updating that instance writes its values into the copies
 * while their parents are chosen separately.
 */
#include "MeshFixtures.h"
#include "MeshWorld.h"
#include "Quarel3DObjectNode.h"
#include "QuarelBakeBasicMaterial.h"
#include "QuarelMeshComponent.h"
#include "Textures/Texture2D.h"

namespace
{
using FType = UQuarelBasicMaterial::EQuarelMaterialType;

const FName Roughness(TEXT("Roughness"));
const FName LightMap(TEXT("LightMap"));

TEST(SharedMaterials, ShaderVariantNames)
{
	struct FCase
	{
		const TCHAR* Name;
		EQuarelShaderType Type;
		const TCHAR* Expected;
	};
	// The expected names follow one rule: cut the name at its first underscore, then append
	// "_Clipping" for the clipping type. "A_B_C" with Normal gives "A", and a name that already
	// ends in "_Clipping" does not get the suffix twice. An empty name still gets the suffix.
	const FCase Cases[] = {
		{TEXT("GeneralMaterial_Clipping"), EQuarelShaderType::Normal, TEXT("GeneralMaterial")},
		{TEXT("GeneralMaterialTranslucent"), EQuarelShaderType::Clipping, TEXT("GeneralMaterialTranslucent_Clipping")},
		{TEXT("Glass"), EQuarelShaderType::Clipping, TEXT("Glass_Clipping")},
		{TEXT("Water"), EQuarelShaderType::Normal, TEXT("Water")},
		{TEXT("LightMapMaterial_Clipping"), EQuarelShaderType::Clipping, TEXT("LightMapMaterial_Clipping")},
		{TEXT("A_B_C"), EQuarelShaderType::Normal, TEXT("A")},
		{TEXT(""), EQuarelShaderType::Clipping, TEXT("_Clipping")},
	};
	for (const FCase& Case : Cases)
	{
		// FString's == ignores case, so the comparison is spelled out to catch a name that differs
		// only in capitals.
		EXPECT_TRUE(FQuarelMaterial::MapNewShaderToMaterial(Case.Name, Case.Type).Equals(Case.Expected, ESearchCase::CaseSensitive))
			<< *FString(Case.Name);
	}
}

TEST(SharedMaterials, ParentByMaterialType)
{
	struct FCase
	{
		FType Type;
		float Alpha;
		bool bMasked;
		const TCHAR* Expected;
	};
	// Any alpha below 1 selects the translucent parent, even 0.99. For the general and metal-like
	// types the mask wins over alpha: 0.5 with a mask gives "MaskMaterial". Mirror has no masked
	// parent, so a mask sends it to "MirrorTranslucent" even at alpha 1. The dielectric types,
	// ThinSubsurface and Other keep one parent whatever alpha and mask say.
	const FCase Cases[] = {
		{UQuarelBasicMaterial::MT_General, 1.0f, false, TEXT("Default")},
		{UQuarelBasicMaterial::MT_General, 0.5f, false, TEXT("DefaultTranslucent")},
		{UQuarelBasicMaterial::MT_General, 0.5f, true, TEXT("MaskMaterial")},
		{UQuarelBasicMaterial::MT_RoughDielectric, 1.0f, true, TEXT("Glass")},
		{UQuarelBasicMaterial::MT_ThinDielectric, 0.2f, false, TEXT("Glass")},
		{UQuarelBasicMaterial::MT_Matte, 1.0f, false, TEXT("GeneralMaterial")},
		{UQuarelBasicMaterial::MT_Metal, 0.0f, false, TEXT("GeneralMaterialTranslucent")},
		{UQuarelBasicMaterial::MT_ShinyMetal, 1.0f, true, TEXT("MaskMaterial")},
		{UQuarelBasicMaterial::MT_MetallicPaint, 0.99f, false, TEXT("GeneralMaterialTranslucent")},
		{UQuarelBasicMaterial::MT_Plastic, 1.0f, false, TEXT("GeneralMaterial")},
		{UQuarelBasicMaterial::MT_Mirror, 1.0f, false, TEXT("Mirror")},
		{UQuarelBasicMaterial::MT_Mirror, 1.0f, true, TEXT("MirrorTranslucent")},
		{UQuarelBasicMaterial::MT_Mirror, 0.5f, false, TEXT("MirrorTranslucent")},
		{UQuarelBasicMaterial::MT_ThinSubsurface, 0.5f, true, TEXT("Subsurface")},
		{UQuarelBasicMaterial::MT_Other, 0.5f, true, TEXT("Default")},
		{UQuarelBasicMaterial::MT_Emitter, 1.0f, false, TEXT("Emitter")},
		{UQuarelBasicMaterial::MT_Water, 1.0f, false, TEXT("Water")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE(
			UQuarelBasicMaterial::GetParentMaterialName(Case.Type, Case.Alpha, Case.bMasked).Equals(Case.Expected, ESearchCase::CaseSensitive))
			<< Case.Type << " " << Case.Alpha << " " << Case.bMasked;
	}
}

class Materials : public MeshWorld
{
protected:
	UQuarelBasicMaterial* WithRoughness(const TCHAR* Base, float Value)
	{
		UQuarelBasicMaterial* Instance = MakeInstance(Base);
		Instance->SetScalarParameterValue(Roughness, Value);
		return Instance;
	}
};

TEST_F(Materials, CreateSetsTypeParentAndOuter)
{
	UQuarelBasicMaterial* Instance = UQuarelBasicMaterial::Create(UQuarelBasicMaterial::MT_Water, Data->GetUnrealMaterial(TEXT("Water")), nullptr);
	EXPECT_EQ(Instance->GetMaterialType(), UQuarelBasicMaterial::MT_Water);
	EXPECT_EQ(Instance->Parent, Data->GetUnrealMaterial(TEXT("Water")));
	EXPECT_EQ(Instance->GetOuter(), GetTransientPackage());
	// An instance made without Create has had no type set, so this pins the default.
	EXPECT_EQ(NewObject<UQuarelBasicMaterial>(GetTransientPackage())->GetMaterialType(), UQuarelBasicMaterial::MT_General);
}

TEST_F(Materials, CopyReplacesTheValuesAndKeepsTheParent)
{
	UQuarelBasicMaterial* Source = WithRoughness(TEXT("GeneralMaterial"), 0.25f);
	UQuarelBasicMaterial* Target = MakeInstance(TEXT("Glass"));
	// The source has no such parameter, so a copy that merged values instead of replacing them
	// would leave two entries on the target.
	Target->SetScalarParameterValue(FName(TEXT("OnlyOnTarget")), 7.0f);
	Target->CopyBasicMaterial(Source);
	EXPECT_EQ(Target->Parent, Data->GetUnrealMaterial(TEXT("Glass")));
	EXPECT_EQ(Target->K2_GetScalarParameterValue(Roughness), 0.25f);
	EXPECT_EQ(Target->ScalarParameterValues.Num(), 1) << "the target's own values are cleared first";

	// Because a copy clears the target first, copying an instance onto itself would wipe the
	// values it is about to read unless that case is handled.
	Target->CopyBasicMaterial(Target);
	EXPECT_EQ(Target->K2_GetScalarParameterValue(Roughness), 0.25f) << "copying itself changes nothing";
}

TEST_F(Materials, NewInstanceReachesLiveAttachedCopiesOnly)
{
	TSharedPtr<FQuarelMaterial> Shared = MakeSharedMaterial(TEXT("GeneralMaterial"));
	UQuarelBasicMaterial* Kept = MakeInstance(TEXT("GeneralMaterial_Clipping"));
	UQuarelBasicMaterial* Destroyed = MakeInstance(TEXT("GeneralMaterial_Clipping"));
	Kept->AttachTo(Shared);
	Destroyed->AttachTo(Shared);
	// Marked while still attached, so the update below runs with a dead entry among the attached
	// materials.
	Destroyed->MarkPendingKill();

	UQuarelBasicMaterial* Next = WithRoughness(TEXT("GeneralMaterial"), 0.75f);
	Shared->SetBasicMaterial(Next);
	EXPECT_EQ(Shared->GetBasicMaterial(), Next);
	EXPECT_EQ(Kept->K2_GetScalarParameterValue(Roughness), 0.75f);
	// Only values are copied. Taking over the parent as well would turn the clipping variant back
	// into the plain material.
	EXPECT_EQ(Kept->Parent, Data->GetUnrealMaterial(TEXT("GeneralMaterial_Clipping")));

	Next->SetScalarParameterValue(Roughness, 0.5f);
	// Editing the current instance in place does not go through SetBasicMaterial, so the attached
	// copies are brought up to date by this explicit call.
	Shared->UpdateAttachedMaterials();
	EXPECT_EQ(Kept->K2_GetScalarParameterValue(Roughness), 0.5f);

	// The shared object outlives neither its instance's death nor its own.
	Next->MarkPendingKill();
	EXPECT_EQ(Shared->GetBasicMaterial(), nullptr);
	Shared.Reset();
	// An attached copy does not keep the shared material alive: once the last shared pointer is
	// reset, the copy counts as unattached.
	EXPECT_FALSE(Kept->IsAttached());
	EXPECT_FALSE(Kept->GetAttachedParent());
}

TEST_F(Materials, AttachingKeepsOneEntryPerMaterial)
{
	TSharedPtr<FQuarelMaterial> First = MakeSharedMaterial(TEXT("Default"));
	TSharedPtr<FQuarelMaterial> Second = MakeSharedMaterial(TEXT("Default"));
	UQuarelBasicMaterial* Copy = MakeInstance(TEXT("Default"));
	Copy->AttachTo(First);
	Copy->AttachTo(First);
	EXPECT_EQ(First->GetNumAttachedMaterials(), 1);
	// Attaching to another shared material leaves the first one, so a copy never receives values
	// from two sources.
	Copy->AttachTo(Second);
	EXPECT_EQ(First->GetNumAttachedMaterials(), 0);
	EXPECT_EQ(Second->GetNumAttachedMaterials(), 1);
	EXPECT_EQ(Copy->GetAttachedParent(), Second);
	Copy->AttachTo(nullptr);
	EXPECT_EQ(Second->GetNumAttachedMaterials(), 0);
	EXPECT_FALSE(Copy->IsAttached());

	// The plain list operations: duplicates are allowed, removal takes them all.
	First->AttachBasicMaterial(Copy);
	First->AttachBasicMaterial(Copy);
	EXPECT_EQ(First->GetNumAttachedMaterials(), 2);
	First->RemovedAttachedBasicMaterial(Copy);
	EXPECT_EQ(First->GetNumAttachedMaterials(), 0);
}

TEST_F(Materials, LightMappedCopyKeepsItsLightMapAndFollowsTheBlendMode)
{
	AQuarel3DObjectNode* Node = Spawn<AQuarel3DObjectNode>();
	TSharedPtr<FQuarelMaterial> Shared = MakeSharedMaterial(TEXT("GeneralMaterial"));
	Shared->GetBasicMaterial()->SetScalarParameterValue(Roughness, 0.1f);
	UTexture2D* Baked = UTexture2D::CreateTransient(4, 4);

	// The instance gives the copy its values. The node becomes its outer and is also the way to
	// the scene database where the light-map parent is looked up.
	UQuarelBakeBasicMaterial* Copy = UQuarelBakeBasicMaterial::Create(Shared->GetBasicMaterial(), Node);
	Copy->SetLightMap(Baked);
	Copy->AttachTo(Shared);
	EXPECT_EQ(Copy->GetMaterialType(), UQuarelBasicMaterial::MT_LightMapped);
	EXPECT_EQ(Copy->GetOuter(), Node);
	EXPECT_EQ(Copy->Parent, Data->GetUnrealMaterial(TEXT("LightMapMaterial")));
	EXPECT_EQ(Copy->K2_GetScalarParameterValue(Roughness), 0.1f);

	UQuarelBasicMaterial* Translucent = WithRoughness(TEXT("GeneralMaterialTranslucent"), 0.9f);
	Shared->SetBasicMaterial(Translucent);
	// The light-map parent depends on the blend mode of the followed instance, so it switches
	// together with the values when an opaque instance gives way to a translucent one.
	EXPECT_EQ(Copy->Parent, Data->GetUnrealMaterial(TEXT("LightMapMaterialTranslucent")));
	EXPECT_EQ(Copy->GetRefBasicMaterial(), Translucent);
	EXPECT_EQ(Copy->K2_GetScalarParameterValue(Roughness), 0.9f);
	// The light map was set on the copy alone. It has to survive an update that replaces the other
	// values, here roughness 0.1 by 0.9.
	EXPECT_EQ(Copy->K2_GetTextureParameterValue(LightMap), Baked);

	// Another instance of the same blend mode keeps the parent.
	Shared->SetBasicMaterial(MakeInstance(TEXT("Glass")));
	EXPECT_EQ(Copy->Parent, Data->GetUnrealMaterial(TEXT("LightMapMaterialTranslucent")));
	EXPECT_EQ(Copy->K2_GetTextureParameterValue(LightMap), Baked);
}

TEST_F(Materials, LightMappedCopyWithoutANodeHasNoParent)
{
	UQuarelBakeBasicMaterial* Copy = UQuarelBakeBasicMaterial::Create(MakeInstance(TEXT("Default")), nullptr);
	EXPECT_EQ(Copy->Parent, nullptr) << "no scene database to find the light-map parent in";
	EXPECT_EQ(Copy->GetOuter(), GetTransientPackage());
}
}
