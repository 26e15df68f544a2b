#include "Content/ContentManifest.h"
#include "Materials/MaterialInterface.h"
#include "QuarelData.h"
#include "QuarelMaterial.h"

#include <gtest/gtest.h>

namespace
{
// Game content without the water materials, and with an X-ray "material"
// that is no material at all.
const char* const ReducedManifest = R"({
  "assets": {
    "/Game/Material/Default.Default": { "class": "Material", "blendMode": "Opaque" },
    "/Game/Material/GeneralMaterial.GeneralMaterial": { "class": "Material" },
    "/Game/Material/ClippingMaterials/Default_Clipping.Default_Clipping":
      { "class": "MaterialInstanceConstant", "parent": "/Game/Material/Default.Default" },
    "/Game/Material/XRayMaterial.XRayMaterial": { "class": "StaticMesh" }
  }
})";

class ReducedContent : public ::testing::Environment
{
public:
	void SetUp() override
	{
		FString Error;
		ASSERT_TRUE(FContentManifest::Get().LoadFromString(ReducedManifest, &Error)) << *Error;
	}
};

const ::testing::Environment* const Content = ::testing::AddGlobalTestEnvironment(new ReducedContent);

TEST(MissingContent, LibraryLeavesOutMissingMaterialsAndKeepsTheOthers)
{
	UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());
	EXPECT_NE(Data->GetUnrealMaterial(TEXT("Default")), nullptr);
	EXPECT_NE(Data->GetUnrealMaterial(TEXT("GeneralMaterial")), nullptr);
	EXPECT_NE(Data->GetUnrealMaterial(TEXT("Default_Clipping")), nullptr);
	EXPECT_EQ(Data->GetUnrealMaterial(TEXT("Water")), nullptr);
	EXPECT_EQ(Data->GetUnrealMaterial(TEXT("Water_Clipping")), nullptr);
	EXPECT_EQ(Data->GetUnrealMaterialsData().Num(), 3);
}

TEST(MissingContent, RenderStateTableStaysEmptyWithoutAnXRayMaterial)
{
	FQuarelMaterial::InitializeRenderStateMaterials(nullptr);
	ASSERT_EQ(FQuarelMaterial::RenderStateMaterials.Num(), 3);
	for (int32 State : {-1, 0, 1, 2, 3})
	{
		EXPECT_EQ(FQuarelMaterial::GetRenderStateMaterial(static_cast<EQuarelSceneRenderState>(State)), nullptr) << State;
	}
}
}
