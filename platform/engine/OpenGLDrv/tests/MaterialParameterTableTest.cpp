// The material parameter table is what the viewer sets and the drawer
// reads: every name in it is declared by a base material of the content
// (or the general parameter collection), and each the drawer shows changes
// what it draws when set.

#include "GLMaterialShading.h"
#include "GLPictureFixture.h"

#include "Materials/KismetMaterialLibrary.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialParameterCollection.h"
#include "Materials/MaterialParameterNames.h"
#include "Textures/Texture2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
namespace Names = MaterialParameterNames;

// The base materials the scene reader builds on, translucent ones before their opaque parents (opacity shows
// only on them).
const TCHAR* const BaseMaterials[] = {TEXT("/Game/Material/DefaultTranslucent.DefaultTranslucent"), TEXT("/Game/Material/Default.Default"),
	TEXT("/Game/Material/MaskMaterial.MaskMaterial"), TEXT("/Game/Material/GeneralMaterial.GeneralMaterial"), TEXT("/Game/Material/Glass.Glass"),
	TEXT("/Game/Material/Mirror.Mirror"), TEXT("/Game/Material/Subsurface.Subsurface"), TEXT("/Game/Material/Emitter.Emitter"),
	TEXT("/Game/Material/Water.Water"), TEXT("/Game/Material/LightMapMaterial.LightMapMaterial")};

bool Declares(const UMaterialInterface& Material, const Names::FRow& Row)
{
	float Scalar = 0.0f;
	FLinearColor Vector;
	UTexture* Texture = nullptr;
	switch (Row.Kind)
	{
	case Names::EKind::Vector:
		return Material.GetVectorParameterValue(FName(Row.Name), Vector);
	case Names::EKind::Scalar:
		return Material.GetScalarParameterValue(FName(Row.Name), Scalar);
	case Names::EKind::Texture:
		return Material.GetTextureParameterValue(FName(Row.Name), Texture);
	case Names::EKind::CollectionScalar:
		return false;
	}
	return false;
}

bool SameShading(const FGLMaterialShading& A, const FGLMaterialShading& B)
{
	const FGLMaterialRow RowA = A.Row();
	const FGLMaterialRow RowB = B.Row();
	return std::memcmp(&RowA, &RowB, sizeof(RowA)) == 0 && std::memcmp(A.UVTransform, B.UVTransform, sizeof(A.UVTransform)) == 0 &&
		A.DiffuseTexture == B.DiffuseTexture && A.OpacityTexture == B.OpacityTexture && A.LightMap == B.LightMap;
}

std::string NameOf(const Names::FRow& Row)
{
	return std::string(TCHAR_TO_UTF8(Row.Name)) + (Row.Kind == Names::EKind::Vector ? " (vector)" : "");
}

class MaterialParameterTableTest : public GLPictureTest
{
};

TEST_F(MaterialParameterTableTest, EveryNameIsDeclaredByTheContentAndEachDrawnOneChangesTheShading)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2);
	for (const Names::FRow& Row : Names::Table)
	{
		if (Row.Kind == Names::EKind::CollectionScalar)
		{
			auto* Collection = Cast<UMaterialParameterCollection>(
				StaticLoadObject(UMaterialParameterCollection::StaticClass(), nullptr, TEXT("/Game/Material/GeneralMatParams.GeneralMatParams")));
			ASSERT_NE(Collection, nullptr);
			UKismetMaterialLibrary::SetScalarParameterValue(World, Collection, FName(Row.Name), 0.25f);
			EXPECT_EQ(FGLMaterialShading::LightMapStrength(*World), 0.25f) << NameOf(Row);
			continue;
		}
		UMaterialInterface* Base = nullptr;
		for (const TCHAR* Path : BaseMaterials)
		{
			UMaterialInterface* Candidate = LoadMaterial(Path);
			if (!Base && Candidate && Declares(*Candidate, Row)) Base = Candidate;
		}
		ASSERT_NE(Base, nullptr) << NameOf(Row) << " is declared by no base material";
		if (std::string(Row.Drawn).rfind("kept", 0) == 0) continue;
		UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Base, World);
		const FGLMaterialShading Before = FGLMaterialShading::From(Instance);
		switch (Row.Kind)
		{
		case Names::EKind::Vector:
			Instance->SetVectorParameterValue(FName(Row.Name), FLinearColor(0.3f, 0.6f, 0.9f, 0.5f));
			break;
		case Names::EKind::Scalar:
			Instance->SetScalarParameterValue(FName(Row.Name), 0.7f);
			break;
		case Names::EKind::Texture:
			Instance->SetTextureParameterValue(FName(Row.Name), Texture);
			break;
		case Names::EKind::CollectionScalar:
			break;
		}
		EXPECT_FALSE(SameShading(Before, FGLMaterialShading::From(Instance))) << NameOf(Row) << " on " << TCHAR_TO_UTF8(*Base->GetName());
	}
}

// A light-mapped copy's base declares every kind's parameters: the colour its source set is the one drawn,
// and what its source does not set (the glass's IOR, the emitter's strength, a roughness) is not drawn.
TEST_F(MaterialParameterTableTest, ALightMappedCopyShowsWhatItsSourceSetsOnly)
{
	UMaterialInterface* LightMapped = LoadMaterial(TEXT("/Game/Material/LightMapMaterial.LightMapMaterial"));
	ASSERT_NE(LightMapped, nullptr);
	for (const TCHAR* Name : {Names::Color, Names::BaseColor, Names::ColorA})
	{
		UMaterialInstanceDynamic* Copy = UMaterialInstanceDynamic::Create(LightMapped, World);
		Copy->SetVectorParameterValue(FName(Name), FLinearColor(0.1f, 0.2f, 0.3f, 1.0f));
		const FLinearColor Drawn = FGLMaterialShading::From(Copy).BaseColor;
		EXPECT_EQ(Drawn.G, 0.2f) << TCHAR_TO_UTF8(Name);
		const FGLMaterialShading Shading = FGLMaterialShading::From(Copy);
		EXPECT_EQ(Shading.F0.G, 0.0f) << TCHAR_TO_UTF8(Name);
		EXPECT_EQ(Shading.Emission.G, 0.0f) << TCHAR_TO_UTF8(Name);
		EXPECT_EQ(Shading.Roughness, 0.5f) << TCHAR_TO_UTF8(Name);
	}
}
}
