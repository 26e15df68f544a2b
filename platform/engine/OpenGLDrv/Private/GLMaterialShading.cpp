/*
 * Boils a material's named parameters down to the few values the shader uses. From reads them
 * through FParameters, which decides whether a base material's defaults count, then combines them
 * into colour, reflectance, emission and maps; Row packs the numeric part for the material table.
 * The order inside From matters: the widget case throws away what was read before it, and the
 * clipping walk comes after so that its result survives. LightMapStrength stands apart and reads
 * one value from a world's parameter collection.
 */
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

#include <type_traits>

namespace Names = MaterialParameterNames;

namespace
{
// The strongest dielectric highlight a Specular of 1 gives (a Specular of 0.5, the content's default for
// plastic, is the 4% of common dielectrics).
constexpr float SpecularToF0 = 0.08f;
// Sharper lobes than this are not resolved by a pixel's normal.
constexpr float MinRoughness = 0.03f;

// Whether an instance of the parent chain sets the parameter, not only its base material's default.
template <typename FValue>
bool SetByInstance(const UMaterialInterface& Material, const FName& Name)
{
	// Climbs from the material through its parents; the first link that is not an instance is the
	// base material, whose values are defaults and so do not count.
	const UMaterialInterface* Link = &Material;
	// Bounded as the clipping walk below is.
	for (int32 Depth = 0; Depth < 64; ++Depth)
	{
		const auto* Instance = Cast<UMaterialInstance>(Link);
		if (!Instance) return false;
		// The kind of value picks the instance's array at compile time; returning a reference
		// avoids copying the array at every link.
		const auto& Values = [&]() -> const auto&
		{
			if constexpr (std::is_same_v<FValue, FScalarParameterValue>)
				return Instance->ScalarParameterValues;
			else if constexpr (std::is_same_v<FValue, FVectorParameterValue>)
				return Instance->VectorParameterValues;
			else
				return Instance->TextureParameterValues;
		}
		();
		for (const FValue& Value : Values)
		{
			if (Value.ParameterName == Name) return true;
		}
		Link = Instance->Parent;
	}
	return false;
}

// A material's parameters as the drawer reads them. The light-mapped copies' base material declares every
// kind's parameters (a copy takes whichever its source sets): there only what an instance sets counts, and
// what none sets reads as the drawer's default, not as that base's.
class FParameters
{
public:
	// Keeps a reference, so the material has to outlive this object.
	FParameters(const UMaterialInterface& InMaterial, bool bInSetOnly) : Material(InMaterial), bSetOnly(bInSetOnly) {}

	bool Has(const TCHAR* Name, float& Out) const
	{
		const FName Key(Name);
		return (!bSetOnly || SetByInstance<FScalarParameterValue>(Material, Key)) && Material.GetScalarParameterValue(Key, Out);
	}
	float Scalar(const TCHAR* Name, float Default) const
	{
		float Value = Default;
		// Default is returned whenever the parameter does not count, whatever the failed look-up
		// may have left in Value.
		return Has(Name, Value) ? Value : Default;
	}
	bool Vector(const TCHAR* Name, FLinearColor& Out) const
	{
		const FName Key(Name);
		return (!bSetOnly || SetByInstance<FVectorParameterValue>(Material, Key)) && Material.GetVectorParameterValue(Key, Out);
	}
	const UTexture2D* Texture(const TCHAR* Name) const
	{
		const FName Key(Name);
		UTexture* Found = nullptr;
		if (bSetOnly && !SetByInstance<FTextureParameterValue>(Material, Key)) return nullptr;
		// A texture of another kind than UTexture2D casts to null and reads as no map.
		return Material.GetTextureParameterValue(Key, Found) ? Cast<UTexture2D>(Found) : nullptr;
	}
	// What is not set falls back to scale 1 and offset 0, which leaves the coordinates unchanged.
	void Placement(const TCHAR* ScaleU, const TCHAR* ScaleV, const TCHAR* OffsetU, const TCHAR* OffsetV, float Out[4]) const
	{
		Out[0] = Scalar(ScaleU, 1.0f);
		Out[1] = Scalar(ScaleV, 1.0f);
		Out[2] = Scalar(OffsetU, 0.0f);
		Out[3] = Scalar(OffsetV, 0.0f);
	}

private:
	const UMaterialInterface& Material;
	bool bSetOnly;
};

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
	// Only this base has its own defaults ignored; for others a default counts as much as a value
	// set by an instance.
	const FParameters Parameters(*Material, BaseName == TEXT("LightMapMaterial"));

	FLinearColor Color(1.0f, 1.0f, 1.0f, 1.0f);
	// The first of the three names found wins, and a material with none of them stays white.
	if (!Parameters.Vector(Names::Color, Color) && !Parameters.Vector(Names::BaseColor, Color)) Parameters.Vector(Names::ColorA, Color);
	Color.A *= Parameters.Scalar(Names::Alpha, 1.0f);
	// Comes after the Alpha factor, so an opaque material ends up with alpha 1 whatever its
	// parameters say.
	if (Shading.BlendMode == BLEND_Opaque) Color.A = 1.0f;
	Shading.BaseColor = Color;

	FLinearColor Specular(0.0f, 0.0f, 0.0f, 0.0f);
	Parameters.Vector(Names::Specular, Specular);
	// The same name is looked up as a colour and as a scalar; the one a material lacks reads as 0
	// and loses in the maximum below.
	const float SpecularScalar = Parameters.Scalar(Names::Specular, 0.0f);
	float IORFresnel = 0.0f;
	float IOR = 0.0f;
	// Reflectance at normal incidence against air: an IOR of 1.5 gives (0.5 / 2.5) squared = 0.04.
	// Zero or less counts as not set, which also keeps the divisor above 0.
	if (Parameters.Has(Names::IOR, IOR) && IOR > 0.0f) IORFresnel = ((IOR - 1.0f) / (IOR + 1.0f)) * ((IOR - 1.0f) / (IOR + 1.0f));
	const float Reflectivity = Fraction(Parameters.Scalar(Names::Reflectivity, 0.0f));
	const auto Dielectric = [&](float Channel) {
		const float F0 = FMath::Max(Fraction(SpecularToF0 * FMath::Max(Channel, SpecularScalar)), IORFresnel);
		// Moves F0 towards 1 without passing it: a Specular of 0.5 gives 0.04, and a Reflectivity
		// of 0.5 then makes it 0.04 + 0.96 x 0.5 = 0.52.
		return F0 + (1.0f - F0) * Reflectivity;
	};
	Shading.F0 = FLinearColor(Dielectric(Specular.R), Dielectric(Specular.G), Dielectric(Specular.B), 0.0f);
	Shading.Metalness = Fraction(Parameters.Scalar(Names::Metalic, 0.0f));
	// The lower bound also keeps ordinary materials from going negative, which is the mark of an
	// unlit one.
	Shading.Roughness = FMath::Max(Fraction(Parameters.Scalar(Names::Roughness, 0.5f)), MinRoughness);
	// Placed after the general reading so that it overrides any Metalic and Roughness the material
	// has.
	if (BaseName == TEXT("Mirror"))
	{
		Shading.Metalness = 1.0f;
		Shading.Roughness = 0.05f;
	}

	FLinearColor Emission(0.0f, 0.0f, 0.0f, 0.0f);
	Parameters.Vector(Names::Emission, Emission);
	float Strength = 0.0f;
	// Only a material that has Strength adds its base colour. With a red of 0.5, Strength 4 and
	// VisibleStrenth 0.5, red gains 0.5 x 2 = 1. The sum is not clamped, so emission may exceed 1.
	if (Parameters.Has(Names::Strength, Strength))
	{
		const float Shown = Strength * Parameters.Scalar(Names::VisibleStrenth, 1.0f);
		Emission = FLinearColor(Emission.R + Color.R * Shown, Emission.G + Color.G * Shown, Emission.B + Color.B * Shown, 0.0f);
	}
	Shading.Emission = Emission;

	Shading.DiffuseTexture = Parameters.Texture(Names::DiffuseTexture);
	Parameters.Placement(Names::DiffuseScaleU, Names::DiffuseScaleV, Names::DiffuseOffsetU, Names::DiffuseOffsetV, Shading.UVTransform);
	Shading.OpacityTexture = Parameters.Texture(Names::OpacityTexture);
	Parameters.Placement(Names::OpacityScaleU, Names::OpacityScaleV, Names::OpacityOffsetU, Names::OpacityOffsetV, Shading.OpacityUVTransform);
	Shading.LightMap = Parameters.Texture(Names::LightMap);
	if (const UTexture2D* Widget = Parameters.Texture(Names::SlateUI))
	{
		// The widget's pixels as its painter made them: white base, nothing added, no light, no other map.
		Shading = FGLMaterialShading();
		// The reset also cleared the blend mode, which a widget still needs from its material.
		Shading.BlendMode = Material->GetBlendMode();
		Shading.Roughness = -1.0f;
		Shading.DiffuseTexture = Widget;
	}
	// A parent chain is short and has no loop (an instance refuses to become its own ancestor); bounded all the same.
	const UMaterialInterface* Link = Material;
	// Starts at the material itself and stops at the first name that matches, so an instance of a
	// clipping variant is clipped too.
	for (int32 Depth = 0; Link && Depth < 64 && !Shading.bClipped; ++Depth)
	{
		Shading.bClipped = Link->GetName().EndsWith(TEXT("_Clipping"));
		const auto* Instance = Cast<UMaterialInstance>(Link);
		Link = Instance ? Instance->Parent : nullptr;
	}
	return Shading;
}

// Roughness and metalness ride in the fourth places of reflectance and emission, so F0's alpha is
// dropped. The diffuse placement, the textures, the blend mode and the clipping flag are not in
// the row and have to be taken from this struct.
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
	// FindOrCreate may add the collection's instance to the world and so takes it non-const, hence
	// the cast. If the collection does not load, Values is null and the strength stays 1.
	const UMaterialParameterCollectionInstance* Values =
		Collection ? UMaterialParameterCollectionInstance::FindOrCreate(const_cast<UWorld*>(&World), Collection) : nullptr;
	float Strength = 1.0f;
	if (Values) Values->GetScalarParameterValue(FName(Names::LightMapStrength), Strength);
	return Strength;
}
