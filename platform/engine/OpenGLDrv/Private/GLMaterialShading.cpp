#include "GLMaterialShading.h"

#include "Materials/Material.h"
#include "Materials/MaterialInstance.h"
#include "Materials/MaterialInterface.h"
#include "Textures/Texture2D.h"
#include "UObject/Casts.h"

namespace
{
float Scalar(const UMaterialInterface& Material, const TCHAR* Name, float Default)
{
	float Value = Default;
	return Material.GetScalarParameterValue(FName(Name), Value) ? Value : Default;
}

bool Vector(const UMaterialInterface& Material, const TCHAR* Name, FLinearColor& Out)
{
	return Material.GetVectorParameterValue(FName(Name), Out);
}
}

FGLMaterialShading FGLMaterialShading::From(const UMaterialInterface* Material)
{
	FGLMaterialShading Shading;
	if (!Material) return Shading;
	const UMaterial* Base = Material->GetMaterial();
	const FString BaseName = Base ? Base->GetName() : FString();
	Shading.BlendMode = Material->GetBlendMode();

	FLinearColor Color(1.0f, 1.0f, 1.0f, 1.0f);
	FLinearColor Second;
	if (!Vector(*Material, TEXT("Color"), Color) && !Vector(*Material, TEXT("BaseColor"), Color) && Vector(*Material, TEXT("ColorA"), Color) &&
		Vector(*Material, TEXT("ColorB"), Second))
	{
		Color = FLinearColor((Color.R + Second.R) * 0.5f, (Color.G + Second.G) * 0.5f, (Color.B + Second.B) * 0.5f, (Color.A + Second.A) * 0.5f);
	}
	Color.A *= Scalar(*Material, TEXT("Alpha"), 1.0f) * Scalar(*Material, TEXT("Opacity"), 1.0f);
	if (Shading.BlendMode == BLEND_Opaque) Color.A = 1.0f;
	Shading.BaseColor = Color;

	FLinearColor Specular(0.0f, 0.0f, 0.0f, 0.0f);
	Vector(*Material, TEXT("Specular"), Specular);
	Shading.Specular = Specular;
	Shading.Reflectivity = FMath::Clamp(Scalar(*Material, TEXT("Reflectivity"), 0.0f), 0.0f, 1.0f);
	Shading.Roughness = FMath::Clamp(Scalar(*Material, TEXT("Roughness"), 0.5f), 0.0f, 1.0f);
	float IOR = 0.0f;
	if (Material->GetScalarParameterValue(FName(TEXT("IOR")), IOR) && IOR > 0.0f)
	{
		const float Fresnel = ((IOR - 1.0f) / (IOR + 1.0f)) * ((IOR - 1.0f) / (IOR + 1.0f));
		Shading.Specular = FLinearColor(FMath::Max(Specular.R, Fresnel), FMath::Max(Specular.G, Fresnel), FMath::Max(Specular.B, Fresnel), 0.0f);
	}
	if (BaseName == TEXT("Mirror"))
	{
		Shading.Reflectivity = 1.0f;
		Shading.Roughness = 0.05f;
	}

	FLinearColor Emission(0.0f, 0.0f, 0.0f, 0.0f);
	Vector(*Material, TEXT("Emission"), Emission);
	float Strength = 0.0f;
	if (Material->GetScalarParameterValue(FName(TEXT("Strength")), Strength))
	{
		const float Shown = Strength * Scalar(*Material, TEXT("VisibleStrenth"), 1.0f);
		Emission = FLinearColor(Emission.R + Color.R * Shown, Emission.G + Color.G * Shown, Emission.B + Color.B * Shown, 0.0f);
	}
	Shading.Emission = Emission;

	UTexture* Texture = nullptr;
	if (Material->GetTextureParameterValue(FName(TEXT("DiffuseTexture")), Texture)) Shading.DiffuseTexture = Cast<UTexture2D>(Texture);
	Shading.UVTransform[0] = Scalar(*Material, TEXT("DiffuseScaleU"), 1.0f);
	Shading.UVTransform[1] = Scalar(*Material, TEXT("DiffuseScaleV"), 1.0f);
	Shading.UVTransform[2] = Scalar(*Material, TEXT("DiffuseOffsetU"), 0.0f);
	Shading.UVTransform[3] = Scalar(*Material, TEXT("DiffuseOffsetV"), 0.0f);
	UTexture* Widget = nullptr;
	if (Material->GetTextureParameterValue(FName(TEXT("SlateUI")), Widget))
	{
		// The widget's pixels as its painter made them: white base, nothing added, no light.
		Shading.BaseColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
		Shading.Specular = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
		Shading.Emission = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
		Shading.Reflectivity = 0.0f;
		Shading.Roughness = -1.0f;
		Shading.DiffuseTexture = Cast<UTexture2D>(Widget);
		for (float& Value : Shading.UVTransform) Value = 0.0f;
		Shading.UVTransform[0] = Shading.UVTransform[1] = 1.0f;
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
