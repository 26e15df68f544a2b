#include "GLMaterialShading.h"

#include "Materials/Material.h"
#include "Materials/MaterialInstance.h"
#include "Materials/MaterialInterface.h"
#include "Materials/MaterialParameterCollection.h"
#include "Materials/MaterialParameterCollectionInstance.h"
#include "Materials/MaterialParameterNames.h"
#include "Textures/Texture2D.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "World/World.h"

namespace Names = MaterialParameterNames;

namespace
{
// The strongest dielectric highlight a Specular of 1 gives (a Specular of 0.5, the content's default for
// plastic, is the 4% of common dielectrics).
constexpr float SpecularToF0 = 0.08f;
// Sharper lobes than this are not resolved by a pixel's normal.
constexpr float MinRoughness = 0.03f;

float Scalar(const UMaterialInterface& Material, const TCHAR* Name, float Default)
{
	float Value = Default;
	return Material.GetScalarParameterValue(FName(Name), Value) ? Value : Default;
}

bool Vector(const UMaterialInterface& Material, const TCHAR* Name, FLinearColor& Out)
{
	return Material.GetVectorParameterValue(FName(Name), Out);
}

// Whether an instance of the parent chain sets the vector (not only the base material's default).
bool SetByInstance(const UMaterialInterface& Material, const TCHAR* Name)
{
	const FName Wanted(Name);
	const UMaterialInterface* Link = &Material;
	// Bounded as the clipping walk below is.
	for (int32 Depth = 0; Depth < 64; ++Depth)
	{
		const auto* Instance = Cast<UMaterialInstance>(Link);
		if (!Instance) return false;
		for (const FVectorParameterValue& Value : Instance->VectorParameterValues)
		{
			if (Value.ParameterName == Wanted) return true;
		}
		Link = Instance->Parent;
	}
	return false;
}

const UTexture2D* Texture(const UMaterialInterface& Material, const TCHAR* Name)
{
	UTexture* Found = nullptr;
	return Material.GetTextureParameterValue(FName(Name), Found) ? Cast<UTexture2D>(Found) : nullptr;
}

void Placement(const UMaterialInterface& Material, const TCHAR* ScaleU, const TCHAR* ScaleV, const TCHAR* OffsetU, const TCHAR* OffsetV, float Out[4])
{
	Out[0] = Scalar(Material, ScaleU, 1.0f);
	Out[1] = Scalar(Material, ScaleV, 1.0f);
	Out[2] = Scalar(Material, OffsetU, 0.0f);
	Out[3] = Scalar(Material, OffsetV, 0.0f);
}

float Fraction(float Value)
{
	return FMath::Clamp(Value, 0.0f, 1.0f);
}
}

FGLMaterialShading FGLMaterialShading::From(const UMaterialInterface* Material)
{
	FGLMaterialShading Shading;
	if (!Material) return Shading;
	const UMaterial* Base = Material->GetMaterial();
	const FString BaseName = Base ? Base->GetName() : FString();
	Shading.BlendMode = Material->GetBlendMode();

	// The base colour's name is the kind's: the one an instance of the chain sets (a light-mapped copy's base
	// declares them all), else the first the base material declares.
	const TCHAR* const ColorNames[3] = {Names::Color, Names::BaseColor, Names::ColorA};
	const TCHAR* ColorName = nullptr;
	for (const TCHAR* Name : ColorNames)
	{
		if (!ColorName && SetByInstance(*Material, Name)) ColorName = Name;
	}
	FLinearColor Color(1.0f, 1.0f, 1.0f, 1.0f);
	for (const TCHAR* Name : ColorNames)
	{
		if (!ColorName && Vector(*Material, Name, Color)) ColorName = Name;
	}
	if (ColorName) Vector(*Material, ColorName, Color);
	Color.A *= Scalar(*Material, Names::Alpha, 1.0f);
	if (Shading.BlendMode == BLEND_Opaque) Color.A = 1.0f;
	Shading.BaseColor = Color;

	FLinearColor Specular(0.0f, 0.0f, 0.0f, 0.0f);
	Vector(*Material, Names::Specular, Specular);
	const float SpecularScalar = Scalar(*Material, Names::Specular, 0.0f);
	float IORFresnel = 0.0f;
	float IOR = 0.0f;
	if (Material->GetScalarParameterValue(FName(Names::IOR), IOR) && IOR > 0.0f)
		IORFresnel = ((IOR - 1.0f) / (IOR + 1.0f)) * ((IOR - 1.0f) / (IOR + 1.0f));
	const float Reflectivity = Fraction(Scalar(*Material, Names::Reflectivity, 0.0f));
	const auto Dielectric = [&](float Channel) {
		const float F0 = FMath::Max(Fraction(SpecularToF0 * FMath::Max(Channel, SpecularScalar)), IORFresnel);
		return F0 + (1.0f - F0) * Reflectivity;
	};
	Shading.F0 = FLinearColor(Dielectric(Specular.R), Dielectric(Specular.G), Dielectric(Specular.B), 0.0f);
	Shading.Metalness = Fraction(Scalar(*Material, Names::Metalic, 0.0f));
	Shading.Roughness = FMath::Max(Fraction(Scalar(*Material, Names::Roughness, 0.5f)), MinRoughness);
	if (BaseName == TEXT("Mirror"))
	{
		Shading.Metalness = 1.0f;
		Shading.Roughness = 0.05f;
	}

	FLinearColor Emission(0.0f, 0.0f, 0.0f, 0.0f);
	Vector(*Material, Names::Emission, Emission);
	float Strength = 0.0f;
	if (Material->GetScalarParameterValue(FName(Names::Strength), Strength))
	{
		const float Shown = Strength * Scalar(*Material, Names::VisibleStrenth, 1.0f);
		Emission = FLinearColor(Emission.R + Color.R * Shown, Emission.G + Color.G * Shown, Emission.B + Color.B * Shown, 0.0f);
	}
	Shading.Emission = Emission;

	Shading.DiffuseTexture = Texture(*Material, Names::DiffuseTexture);
	Placement(*Material, Names::DiffuseScaleU, Names::DiffuseScaleV, Names::DiffuseOffsetU, Names::DiffuseOffsetV, Shading.UVTransform);
	Shading.OpacityTexture = Texture(*Material, Names::OpacityTexture);
	Placement(*Material, Names::OpacityScaleU, Names::OpacityScaleV, Names::OpacityOffsetU, Names::OpacityOffsetV, Shading.OpacityUVTransform);
	Shading.LightMap = Texture(*Material, Names::LightMap);
	if (const UTexture2D* Widget = Texture(*Material, Names::SlateUI))
	{
		// The widget's pixels as its painter made them: white base, nothing added, no light, no other map.
		Shading = FGLMaterialShading();
		Shading.BlendMode = Material->GetBlendMode();
		Shading.Roughness = -1.0f;
		Shading.DiffuseTexture = Widget;
	}
	// A parent chain is short and has no loop (an instance refuses to become its own ancestor); bounded all the same.
	const UMaterialInterface* Link = Material;
	for (int32 Depth = 0; Link && Depth < 64 && !Shading.bClipped; ++Depth)
	{
		Shading.bClipped = Link->GetName().EndsWith(TEXT("_Clipping"));
		const auto* Instance = Cast<UMaterialInstance>(Link);
		Link = Instance ? Instance->Parent : nullptr;
	}
	return Shading;
}

FGLMaterialRow FGLMaterialShading::Row() const
{
	FGLMaterialRow Row;
	const float Values[4][4] = {{BaseColor.R, BaseColor.G, BaseColor.B, BaseColor.A}, {F0.R, F0.G, F0.B, Roughness},
		{Emission.R, Emission.G, Emission.B, Metalness},
		{OpacityUVTransform[0], OpacityUVTransform[1], OpacityUVTransform[2], OpacityUVTransform[3]}};
	float* const Rows[4] = {Row.BaseColor, Row.Reflectance, Row.Emission, Row.OpacityPlacement};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		for (int32 Channel = 0; Channel < 4; ++Channel) Rows[Index][Channel] = Values[Index][Channel];
	}
	return Row;
}

float FGLMaterialShading::LightMapStrength(const UWorld& World)
{
	auto* Collection = Cast<UMaterialParameterCollection>(
		StaticLoadObject(UMaterialParameterCollection::StaticClass(), nullptr, TEXT("/Game/Material/GeneralMatParams.GeneralMatParams")));
	const UMaterialParameterCollectionInstance* Values =
		Collection ? UMaterialParameterCollectionInstance::FindOrCreate(const_cast<UWorld*>(&World), Collection) : nullptr;
	float Strength = 1.0f;
	if (Values) Values->GetScalarParameterValue(FName(Names::LightMapStrength), Strength);
	return Strength;
}
