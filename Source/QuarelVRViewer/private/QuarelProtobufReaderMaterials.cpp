// Materials: the base material of each kind, its parameters and textures.

#include "QuarelProtobufReader.h"

#include "Materials.pb.h"
#include "Materials/MaterialParameterNames.h"
#include "QuarelData.h"
#include "QuarelMaterial.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelViewerGameState.h"
#include "Textures/Texture2D.h"

#include <algorithm>

using namespace QuarelReaderConversions;
using EMaterialType = UQuarelBasicMaterial::EQuarelMaterialType;
namespace Names = MaterialParameterNames;

namespace
{
// Drops whatever alpha the colour message carries, because a general material's opacity travels in
// the separate Alpha scalar.
FLinearColor OpaqueColor(const QuarelProtoBuf::Color& Color)
{
	FLinearColor Result = ConvertColor(Color);
	Result.A = 1.0f;
	return Result;
}

// Tests only that an opacity texture is named. The masked base material is chosen from this before
// the file is loaded, so a texture that fails to load does not change the choice.
bool HasOpacityTexture(const QuarelProtoBuf::MaterialData& Data)
{
	return Data.has_textures() && Data.textures().has_opacitytexture();
}

float ToFloat(double Value)
{
	return static_cast<float>(Value);
}
}

// Registers the shared material under its GUID and then gives it the instance built from its data.
// A failed build is counted and stored as null.
void QuarelProtobufReader::processMaterial(const QuarelProtoBuf::Material& Message)
{
	TSharedPtr<FQuarelMaterial> Material = MakeShared<FQuarelMaterial>();
	Material->SetMaterialName(ToFString(Message.data().name()));
	// Registered ahead of the build, so the GUID names a material even when no instance comes out
	// of it.
	GetDatabase()->AddBasicEntity(Material, EQuarelEntityType::MaterialEntity, ToFString(Message.guid()));
	UQuarelBasicMaterial* Instance = processMaterialData(Message.data());
	if (!Instance) CountLeftOut(EQuarelLeftOut::MaterialNotBuilt);
	Material->SetBasicMaterial(Instance);
}

// Tries the specialized kind first and falls back to the general values when that gives null: no
// kind set, velvet, or an instance that could not be created. Textures go onto whichever instance
// results, and null comes back only when the general one could not be created either.
UQuarelBasicMaterial* QuarelProtobufReader::processMaterialData(const QuarelProtoBuf::MaterialData& Data)
{
	UQuarelBasicMaterial* Instance = processSpecializedMaterial(Data);
	if (!Instance)
	{
		const QuarelProtoBuf::GeneralMaterial& General = Data.generaldata();
		const float Alpha = ToFloat(General.alpha());
		// Filled in only because the call needs somewhere to put it: a general material passes its
		// alpha on as given, while the specialized kinds use the flag to decide what to write.
		bool bTranslucent = false;
		UMaterialInterface* Base = GetUnrealMaterial(EMaterialType::MT_General, Alpha, HasOpacityTexture(Data), bTranslucent);
		Instance = UQuarelBasicMaterial::Create(EMaterialType::MT_General, Base, GameState);
		if (Instance)
		{
			Instance->SetVectorParameterValue(Names::Color, OpaqueColor(General.diffuse()));
			Instance->SetVectorParameterValue(Names::Emission, OpaqueColor(General.emission()));
			Instance->SetVectorParameterValue(Names::Specular, OpaqueColor(General.specular()));
			Instance->SetScalarParameterValue(Names::Alpha, Alpha);
			Instance->SetScalarParameterValue(Names::Reflectivity, ToFloat(General.reflectivity()));
		}
	}
	// Must follow both ways of building, since neither of them sets the texture slots other than
	// roughness.
	if (Instance) processTextureData(Instance, Data.textures());
	return Instance;
}

// Picks the parent material's name from kind, alpha and mask and fetches it from the database. The
// flag tells the caller whether the alpha counts: with alpha 1 and a mask it is false for metal
// but true for a mirror.
UMaterialInterface* QuarelProtobufReader::GetUnrealMaterial(EMaterialType Type, float Alpha, bool bOpacityMask, bool& bTranslucent)
{
	bTranslucent = Alpha < 1.0f;
	// A masked mirror is drawn translucent too.
	if (Type == EMaterialType::MT_Mirror) bTranslucent = bOpacityMask || Alpha < 1.0f;
	// The light-mapped kind is never chosen from a scene file.
	const EMaterialType Chosen = Type == EMaterialType::MT_LightMapped ? EMaterialType::MT_Other : Type;
	return GetDatabase()->GetUnrealMaterial(UQuarelBasicMaterial::GetParentMaterialName(Chosen, Alpha, bOpacityMask));
}

// Builds the instance for the kind set in the message and fills in that kind's parameters. Null
// means the caller should use the general values. In each case Make has to succeed first, because
// the helpers below write through Instance without testing it.
UQuarelBasicMaterial* QuarelProtobufReader::processSpecializedMaterial(const QuarelProtoBuf::MaterialData& Data)
{
	using QuarelProtoBuf::MaterialData;
	const bool bMask = HasOpacityTexture(Data);
	bool bTranslucent = false;
	// Keeps the alpha handed to Make, so the shared last step can write it without knowing the
	// kind.
	float GivenAlpha = 1.0f;
	UQuarelBasicMaterial* Instance = nullptr;
	// Makes the instance of a kind on the base material its alpha and mask choose.
	const auto Make = [&](EMaterialType Type, float Alpha, bool bWithMask) {
		GivenAlpha = Alpha;
		UMaterialInterface* Base = GetUnrealMaterial(Type, Alpha, bWithMask, bTranslucent);
		Instance = UQuarelBasicMaterial::Create(Type, Base, GameState);
		return Instance;
	};
	const auto Scalar = [&](const TCHAR* Name, double Value) { Instance->SetScalarParameterValue(Name, ToFloat(Value)); };
	const auto Color = [&](const TCHAR* Name, const FLinearColor& Value) { Instance->SetVectorParameterValue(Name, Value); };
	// Metal and plastic share their roughness rule: a map wins over the value.
	const auto Roughness = [&](bool bHasMap, const QuarelProtoBuf::Texture& Map, double Value) {
		if (bHasMap)
		{
			// The map goes in with the same flags as the bump and normal maps.
			LoadUnrealTexture(Instance, Map, Names::RoughnessSlot, true, false);
			// The message's own roughness number is not used once a map is named, whether or not
			// its file loads.
			Scalar(Names::Roughness, 1.0);
		}
		else
		{
			Scalar(Names::Roughness, Value);
		}
	};

	switch (Data.SpecializedMaterial_case())
	{
	case MaterialData::kMetal:
	{
		const auto& M = Data.metal();
		if (!Make(EMaterialType::MT_Metal, ToFloat(M.alpha()), bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.reflectance()));
		Scalar(Names::Metalic, 1.0);
		Roughness(M.has_roughnessmap(), M.roughnessmap(), M.roughness());
		break;
	}
	case MaterialData::kPlastic:
	{
		const auto& M = Data.plastic();
		if (!Make(EMaterialType::MT_Plastic, ToFloat(M.alpha()), bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.pigmentcolor()));
		Scalar(Names::Metalic, 0.0);
		Roughness(M.has_roughnessmap(), M.roughnessmap(), M.roughness());
		// Turns the refractive index into a specular level with a ceiling of 1: eta 1.5 gives 0.5,
		// and eta 2 or more gives 1.
		Scalar(Names::Specular, std::min(1.0, M.eta() - 1.0));
		break;
	}
	case MaterialData::kMatte:
	{
		const auto& M = Data.matte();
		if (!Make(EMaterialType::MT_Matte, ToFloat(M.alpha()), bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.reflectance()));
		Scalar(Names::Metalic, 0.0);
		Scalar(Names::Roughness, 1.0);
		break;
	}
	case MaterialData::kMetallicPaint:
	{
		const auto& M = Data.metallicpaint();
		if (!Make(EMaterialType::MT_MetallicPaint, ToFloat(M.alpha()), bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.basecolor()));
		Scalar(Names::Metalic, 1.0);
		// Fixed for this kind, as for shiny metal below; only colour and alpha come from the
		// message.
		Scalar(Names::Roughness, 0.2);
		break;
	}
	case MaterialData::kShinyMetal:
	{
		const auto& M = Data.shinymetal();
		if (!Make(EMaterialType::MT_ShinyMetal, ToFloat(M.alpha()), bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.shadecolor()));
		Scalar(Names::Metalic, 1.0);
		Scalar(Names::Roughness, 0.2);
		break;
	}
	case MaterialData::kMirror:
	{
		const auto& M = Data.mirror();
		if (!Make(EMaterialType::MT_Mirror, ToFloat(M.alpha()), bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.reflectance()));
		break;
	}
	case MaterialData::kRoughDielectric:
	{
		const auto& M = Data.roughdielectric();
		// Glass is always see-through at this strength, whatever the file says.
		if (!Make(EMaterialType::MT_RoughDielectric, 0.65f, bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.transmission()));
		Scalar(Names::Roughness, M.roughness());
		// The gap between the two indices, whichever side is denser: 1.0 outside and 1.5 inside
		// give 0.5, and so does the reverse.
		Scalar(Names::IOR, std::max(M.etaoutside(), M.etainside()) - std::min(M.etaoutside(), M.etainside()));
		break;
	}
	case MaterialData::kThinDielectric:
	{
		const auto& M = Data.thindielectric();
		if (!Make(EMaterialType::MT_ThinDielectric, ToFloat(M.alpha()), bMask)) return nullptr;
		Color(Names::Color, ConvertColor(M.transmission()));
		// The base material takes the thickness in its roughness slot.
		Scalar(Names::Roughness, M.thickness());
		// Here the index is passed on as it stands, not as a difference like the rough kind's.
		Scalar(Names::IOR, M.eta());
		break;
	}
	case MaterialData::kThinSSS:
	{
		const auto& M = Data.thinsss();
		// Subsurface, emitter and water ask for an opaque base without a mask, so neither an alpha
		// nor an opacity texture in the file affects which base they get.
		if (!Make(EMaterialType::MT_ThinSubsurface, 1.0f, false)) return nullptr;
		Color(Names::BaseColor, ConvertColor(M.reflectance()));
		Color(Names::SubsurfaceColor, ConvertColor(M.translucence()));
		Scalar(Names::SSSReflection, M.reflectioncoeffecient());
		Scalar(Names::SSSTransmition, M.transmissioncoeffecient());
		// Squeezes 0 to 1 into the upper half of the range: 0 becomes 0.5, 0.4 becomes 0.7 and 1
		// stays 1.
		Scalar(Names::SSSAmount, M.absorptioncoeffecient() * 0.5 + 0.5);
		break;
	}
	case MaterialData::kEmitter:
	{
		const auto& M = Data.emitter();
		if (!Make(EMaterialType::MT_Emitter, 1.0f, false)) return nullptr;
		Color(Names::Color, ConvertColor(M.emissioncolor()));
		Scalar(Names::VisibleStrenth, M.visiblestrength());
		Scalar(Names::Strength, M.strength());
		break;
	}
	case MaterialData::kWater:
	{
		const auto& M = Data.water();
		if (!Make(EMaterialType::MT_Water, 1.0f, false)) return nullptr;
		// ColorA is the water's colour, the one drawn; ColorB the lighter colour of the wave crests (MaterialParameterNames.h).
		const FLinearColor A = ConvertColor(M.color());
		Color(Names::ColorA, A);
		// One fifth brighter in all four channels, without a ceiling: 0.5 becomes 0.6, and 1
		// becomes 1.2.
		Color(Names::ColorB, FLinearColor(A.R * 1.2f, A.G * 1.2f, A.B * 1.2f, A.A * 1.2f));
		Scalar(Names::WaterDepth, M.waterdepth());
		Scalar(Names::WaveSpeed, M.wavespeed());
		break;
	}
	case MaterialData::kVelvet: // drawn as its general material
	case MaterialData::SPECIALIZEDMATERIAL_NOT_SET:
		return nullptr;
	}
	// Shared by the kinds that got an instance. An alpha of 0.4 is written as 0.4 and glass gets
	// its 0.65, while an opaque metal given 1.5 is written as 1.
	Instance->SetScalarParameterValue(Names::Alpha, bTranslucent ? GivenAlpha : 1.0f);
	return Instance;
}

void QuarelProtobufReader::processTextureData(UQuarelBasicMaterial* Instance, const QuarelProtoBuf::TextureData& Data)
{
	// An unset field is read as the library's one shared default object, so comparing addresses is
	// enough to see that the material has no texture data.
	if (&Data == &QuarelProtoBuf::TextureData::default_instance()) return;
	if (Data.has_diffusetexture()) LoadUnrealTexture(Instance, Data.diffusetexture(), Names::DiffuseSlot, false, false);
	if (Data.has_bumptexture())
	{
		LoadUnrealTexture(Instance, Data.bumptexture(), Names::BumpSlot, true, false);
		// Written only together with the texture; without one the base material's own strength
		// stays. The normal map follows the same rule.
		Instance->SetScalarParameterValue(Names::BumpStrength, ToFloat(Data.bumpstrength()));
	}
	if (Data.has_normaltexture())
	{
		LoadUnrealTexture(Instance, Data.normaltexture(), Names::NormalSlot, true, false);
		Instance->SetScalarParameterValue(Names::NormalStrength, ToFloat(Data.normalstrength()));
	}
	// The one slot loaded with the second flag set.
	if (Data.has_opacitytexture()) LoadUnrealTexture(Instance, Data.opacitytexture(), Names::OpacitySlot, false, true);
}

// Loads the file and fills the slot's five parameters, each named by the slot's prefix plus a
// common suffix. When the load gives nothing, none of them is touched and the base material's
// values remain.
void QuarelProtobufReader::LoadUnrealTexture(
	UQuarelBasicMaterial* Instance, const QuarelProtoBuf::Texture& Texture, const FString& Slot, bool bFirstFlag, bool bSecondFlag)
{
	UTexture2D* Loaded = LoadTexture(ToFString(Texture.file()), bFirstFlag, bSecondFlag);
	if (!Loaded) return;
	Instance->SetTextureParameterValue(FName(*(Slot + Names::SlotTexture)), Loaded);
	Instance->SetScalarParameterValue(FName(*(Slot + Names::SlotOffsetU)), ToFloat(Texture.offset().u()));
	Instance->SetScalarParameterValue(FName(*(Slot + Names::SlotOffsetV)), ToFloat(Texture.offset().v()));
	Instance->SetScalarParameterValue(FName(*(Slot + Names::SlotScaleU)), ToFloat(Texture.scale().u()));
	Instance->SetScalarParameterValue(FName(*(Slot + Names::SlotScaleV)), ToFloat(Texture.scale().v()));
}
