// Content manifest factories of the material kinds. Properties read:
//
//   "Material":                    "blendMode" ("Opaque", "Masked", "Translucent", "Additive",
//                                  "Modulate", "AlphaComposite"; default Opaque),
//                                  "disableDepthTest" (bool), and the parameters with their defaults:
//                                  "scalarParameters" {"Name": number},
//                                  "vectorParameters" {"Name": [r, g, b(, a)]},
//                                  "textureParameters" {"Name": "/Game/... texture" or null}
//   "MaterialInstanceConstant":    "parent" (a material asset path), "blendMode" (an override),
//                                  and the same three maps as the instance's own values
//   "MaterialParameterCollection": "scalarParameters" and "vectorParameters" with defaults
//
// Values of the wrong type are skipped; a parent that does not load leaves none.

#include "Content/ContentManifest.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialParameterCollection.h"
#include "Rendering/ContentAssetProperties.h"
#include "Textures/Texture.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"

namespace
{
// OutBlendMode is written on a match and otherwise left alone, so a missing or unknown name keeps
// the caller's default. The return value lets an instance tell an explicit mode from an absent
// one.
bool ParseBlendMode(const nlohmann::json& Properties, EBlendMode& OutBlendMode)
{
	static const struct
	{
		const TCHAR* Name;
		EBlendMode Mode;
	} Modes[] = {{TEXT("Opaque"), BLEND_Opaque}, {TEXT("Masked"), BLEND_Masked}, {TEXT("Translucent"), BLEND_Translucent},
		{TEXT("Additive"), BLEND_Additive}, {TEXT("Modulate"), BLEND_Modulate}, {TEXT("AlphaComposite"), BLEND_AlphaComposite}};
	const FString Text = StandIn::GetAssetString(Properties, "blendMode");
	for (const auto& Mode : Modes)
	{
		if (Text == Mode.Name)
		{
			OutBlendMode = Mode.Mode;
			return true;
		}
	}
	return false;
}

FName KeyName(const std::string& Key)
{
	return FName(FString(Key.c_str()));
}

// Calls Add(name, value) for every well-typed entry of the three parameter maps.
template <typename ScalarFn, typename VectorFn, typename TextureFn>
void ReadParameters(const nlohmann::json& Properties, ScalarFn AddScalar, VectorFn AddVector, TextureFn AddTexture)
{
	// The callbacks decide where the values are stored, so one reader serves materials, instances
	// and collections. A map that is absent is passed over, and a badly typed entry does not stop
	// the ones after it.
	if (const nlohmann::json* Scalars = StandIn::GetAssetObject(Properties, "scalarParameters"))
	{
		for (auto It = Scalars->begin(); It != Scalars->end(); ++It)
		{
			if (It->is_number()) AddScalar(KeyName(It.key()), It->get<float>());
		}
	}
	if (const nlohmann::json* Vectors = StandIn::GetAssetObject(Properties, "vectorParameters"))
	{
		// GetAssetColor hands this colour back for an entry it cannot read, which is how such
		// entries are recognised and skipped.
		const FLinearColor Invalid(-1.0f, -1.0f, -1.0f, -1.0f);
		for (auto It = Vectors->begin(); It != Vectors->end(); ++It)
		{
			const FLinearColor Color = StandIn::GetAssetColor(*It, Invalid);
			if (Color != Invalid) AddVector(KeyName(It.key()), Color);
		}
	}
	if (const nlohmann::json* Textures = StandIn::GetAssetObject(Properties, "textureParameters"))
	{
		for (auto It = Textures->begin(); It != Textures->end(); ++It)
		{
			// An explicit null still declares the parameter, with no texture. A path that does not
			// load, or loads something other than a texture, also adds the name with null; entries
			// of other types add nothing.
			if (It->is_null())
				AddTexture(KeyName(It.key()), nullptr);
			else if (It->is_string())
			{
				const FString Path(It->get<std::string>().c_str());
				AddTexture(KeyName(It.key()), Cast<UTexture>(StaticLoadObject(UTexture::StaticClass(), nullptr, *Path)));
			}
		}
	}
}

UObject* MakeMaterial(const FContentAsset& Asset, UObject* Package, FName Name)
{
	UMaterial* Material = NewObject<UMaterial>(Package, Name, RF_Public);
	const nlohmann::json& Properties = Asset.GetProperties();
	// The result can be ignored here because a new UMaterial starts as BLEND_Opaque, which stays
	// when no known mode is given.
	ParseBlendMode(Properties, Material->BlendMode);
	Material->bDisableDepthTest = StandIn::GetAssetBool(Properties, "disableDepthTest", false);
	ReadParameters(
		Properties,
		[Material](FName Key, float Value) {
			Material->DefaultScalarParameters.Add({Key, Value});
		},
		[Material](FName Key, const FLinearColor& Value) {
			Material->DefaultVectorParameters.Add({Key, Value});
		},
		[Material](FName Key, UTexture* Value) {
			Material->DefaultTextureParameters.Add({Key, Value});
		});
	return Material;
}

UObject* MakeMaterialInstanceConstant(const FContentAsset& Asset, UObject* Package, FName Name)
{
	UMaterialInstanceConstant* Instance = NewObject<UMaterialInstanceConstant>(Package, Name, RF_Public);
	const nlohmann::json& Properties = Asset.GetProperties();
	const FString ParentPath = StandIn::GetAssetString(Properties, "parent");
	if (!ParentPath.IsEmpty())
	{
		// The parent is loaded while the instance is being built. If the load fails or yields
		// another kind of object, the cast gives null and the instance is left without a parent.
		Instance->SetParentInternal(Cast<UMaterialInterface>(StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, *ParentPath)), false);
	}
	// The override flag is set when the manifest names a known mode. With "blendMode": "Masked"
	// the flag is true and the mode BLEND_Masked; without the property the flag is false.
	Instance->BasePropertyOverrides.bOverride_BlendMode = ParseBlendMode(Properties, Instance->BasePropertyOverrides.BlendMode);
	// These are the instance's own values, and parameters of the parent are not copied into the
	// lists.
	ReadParameters(
		Properties,
		[Instance](FName Key, float Value) {
			Instance->ScalarParameterValues.Add({Key, Value});
		},
		[Instance](FName Key, const FLinearColor& Value) {
			Instance->VectorParameterValues.Add({Key, Value});
		},
		[Instance](FName Key, UTexture* Value) {
			Instance->TextureParameterValues.Add({Key, Value});
		});
	return Instance;
}

UObject* MakeParameterCollection(const FContentAsset& Asset, UObject* Package, FName Name)
{
	UMaterialParameterCollection* Collection = NewObject<UMaterialParameterCollection>(Package, Name, RF_Public);
	ReadParameters(
		Asset.GetProperties(),
		[Collection](FName Key, float Value) {
			// Each parameter gets a fresh random id, so ids differ from one run to the next and
			// are no key for saved data; the name is what stays the same.
			Collection->ScalarParameters.Add({Key, FGuid::NewGuid(), Value});
		},
		[Collection](FName Key, const FLinearColor& Value) {
			Collection->VectorParameters.Add({Key, FGuid::NewGuid(), Value});
		},
		[](FName, UTexture*) {});
	return Collection;
}

// Constructing the static object below registers the three factories during static initialisation,
// with no call needed from elsewhere. FContentManifest::Get therefore has to work that early,
// before main. The strings are the asset kinds used in the manifest, so renaming one here means
// changing the content too.
struct FMaterialFactoryRegistration
{
	FMaterialFactoryRegistration()
	{
		FContentManifest& Manifest = FContentManifest::Get();
		Manifest.RegisterFactory(TEXT("Material"), &MakeMaterial);
		Manifest.RegisterFactory(TEXT("MaterialInstanceConstant"), &MakeMaterialInstanceConstant);
		Manifest.RegisterFactory(TEXT("MaterialParameterCollection"), &MakeParameterCollection);
	}
} MaterialFactoryRegistration;
}
