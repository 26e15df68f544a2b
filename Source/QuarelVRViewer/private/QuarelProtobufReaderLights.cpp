// Lights (the templates of shared lights, also made for light key frames)
// and particle emitter nodes.

#include "QuarelProtobufReader.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Emitters.pb.h"
#include "QuarelData.h"
#include "QuarelEmitterNode.h"
#include "QuarelLight.h"
#include "QuarelLightSourceNode.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelViewerGameState.h"
#include "SceneNodes.pb.h"
#include "Textures/TextureLightProfile.h"
#include "lights.pb.h"

#include <cmath>

using namespace QuarelReaderConversions;

namespace
{
// Reach of a point or spot light of that power.
float AttenuationRadius(double LightPower)
{
	return std::sqrt(static_cast<float>(LightPower) * 200.0f);
}

// Whether the values a component is built from hold as floats: the power
// also as the square of the reach, the spot's cone as its inner angle.
template <typename LightMessage>
bool LightValuesFit(const LightMessage& Message)
{
	if (!FitsFloat(Message.lightcolor()) || !FitsFloat(Message.lightpower(), 200.0)) return false;
	if (Message.SpecializedLight_case() != LightMessage::kSpotlight) return true;
	const auto& Cone = Message.spotlight();
	return FitsFloat(Cone.coneangle(), 0.25) && FitsFloat(Cone.blend()) && FitsFloat((1.0 - Cone.blend()) * Cone.coneangle(), 0.25);
}

// Light and BasicLight carry the same light values under the same names;
// the component is built alike from either.
template <typename LightMessage>
ULightComponent* MakeLightComponent(const LightMessage& Message, UObject* Outer, UQuarelData* Database, const FString& ScenePath)
{
	FRotator Orientation(-90.0f, 0.0f, 0.0f); // pointing down
	ULightComponent* Light = nullptr;
	switch (Message.SpecializedLight_case())
	{
	case LightMessage::kSpotlight:
		if (USpotLightComponent* Spot = NewObject<USpotLightComponent>(Outer))
		{
			const auto& Cone = Message.spotlight();
			Spot->SetOuterConeAngle(static_cast<float>(Cone.coneangle() * 0.25));
			Spot->SetInnerConeAngle(static_cast<float>((1.0 - Cone.blend()) * Cone.coneangle() * 0.25));
			Spot->SetAttenuationRadius(AttenuationRadius(Message.lightpower()));
			Light = Spot;
		}
		break;
	case LightMessage::kIeslight:
		if (UPointLightComponent* Point = NewObject<UPointLightComponent>(Outer))
		{
			const FString File = ToFString(Message.ieslight().iesfilename());
			if (!File.IsEmpty())
			{
				const FString Resolved = ResolveSceneFile(ScenePath, File);
				if (!Resolved.IsEmpty())
				{
					Database->LoadIESLight(Resolved);
					Point->SetIESTexture(Cast<UTextureLightProfile>(Database->GetTexture(Resolved)));
				}
				Orientation = FRotator(90.0f, 0.0f, 0.0f); // a profile's light points up
			}
			Light = Point;
		}
		break;
	case LightMessage::kPointlight:
		if (UPointLightComponent* Point = NewObject<UPointLightComponent>(Outer))
		{
			Point->SetAttenuationRadius(AttenuationRadius(Message.lightpower()));
			Light = Point;
		}
		break;
	case LightMessage::kDirectionallight:
		Light = NewObject<UDirectionalLightComponent>(Outer);
		break;
	case LightMessage::kArealight:
		// Drawn as a point light of the engine's default reach. Light-mass
		// portals only matter to baked lighting, which is not built here.
		Light = NewObject<UPointLightComponent>(Outer);
		break;
	case LightMessage::SPECIALIZEDLIGHT_NOT_SET:
		break;
	}
	if (!Light) Light = NewObject<UPointLightComponent>(Outer);
	if (!Light) return nullptr;
	Light->SetLightColor(ConvertColor(Message.lightcolor()), true);
	Light->SetIntensity(static_cast<float>(Message.lightpower()));
	Light->SetRelativeLocationAndRotation(Light->RelativeLocation, Orientation);
	return Light;
}
}

void QuarelProtobufReader::processLight(const QuarelProtoBuf::Light& Message)
{
	// Left out: its nodes have no light, as with a GUID that names none.
	if (Message.has_basiclight() ? !LightValuesFit(Message.basiclight()) : !LightValuesFit(Message))
	{
		CountLeftOut(EQuarelLeftOut::ValueLight, TEXT("light ") + ToFString(Message.guid()));
		return;
	}
	TSharedPtr<FQuarelLight> Light = MakeShared<FQuarelLight>();
	GetDatabase()->AddBasicEntity(Light, EQuarelEntityType::LightEntity, ToFString(Message.guid()));
	if (Message.has_basiclight())
	{
		Light->SetLight(processBasicLight(Message.basiclight()));
	}
	else
	{
		// The flat form has no shadow flag: the engine's default stays.
		Light->SetLight(MakeLightComponent(Message, GameState, GetDatabase(), ScenePath));
	}
}

ULightComponent* QuarelProtobufReader::processBasicLight(const QuarelProtoBuf::BasicLight& Message)
{
	if (!LightValuesFit(Message))
	{
		CountLeftOut(EQuarelLeftOut::ValueLight);
		return nullptr;
	}
	ULightComponent* Light = MakeLightComponent(Message, GameState, GetDatabase(), ScenePath);
	if (Light) Light->SetCastShadows(!Message.noshadowcasting());
	return Light;
}

void QuarelProtobufReader::processNodeLight(const QuarelProtoBuf::SceneNode& Node, AQuarelLightSourceNode* Actor)
{
	const FString Guid = ToFString(Node.nodelight().lightguid());
	FQuarelEntity* Entity = GetDatabase()->GetQuarelEntity(Guid);
	// A GUID that names no light leaves the node without one.
	if (!Entity || Entity->IsUObject() || Entity->GetEntityType() != EQuarelEntityType::LightEntity)
	{
		CountLeftOut(EQuarelLeftOut::ReferenceLight, TEXT("light ") + Guid + TEXT(" of node ") + ToFString(Node.guid()));
		return;
	}
	// Each translation down the tree may hold while their sum or product does
	// not: a light the engine would get at such a place is left out as one
	// whose values do not hold, and the node stays without it.
	if (!PlacedFitsWorld(*Actor, 0.0))
	{
		CountLeftOut(EQuarelLeftOut::ValueLight, TEXT("light of node ") + ToFString(Node.guid()) + TEXT(" as placed"));
		return;
	}
	TSharedPtr<FQuarelLight> Light = StaticCastSharedPtr<FQuarelLight>(Entity->GetQuarelObject());
	if (Light) Actor->SetLight(Light);
}

void QuarelProtobufReader::processNodeEmitter(const QuarelProtoBuf::SceneNode& Node, AQuarelEmitterNode* Actor)
{
	const QuarelProtoBuf::NodeEmitter& Emitter = Node.nodeemitter();
	const FString Preset = ToFString(Emitter.preset());
	switch (Emitter.SpecializedEmitter_case())
	{
	case QuarelProtoBuf::NodeEmitter::kSmoke:
		Actor->SetParticleSystem(AQuarelEmitterNode::ParticleSmoke, Preset);
		Actor->SetParticleParameter(TEXT("SmokeColor"), ConvertColor(Emitter.smoke().smokecolor()));
		break;
	case QuarelProtoBuf::NodeEmitter::kFire:
		Actor->SetParticleSystem(AQuarelEmitterNode::ParticleFire, Preset);
		Actor->SetParticleParameter(TEXT("FireColor"), ConvertColor(Emitter.fire().firecolor()));
		Actor->SetParticleParameter(TEXT("SmokeColor"), ConvertColor(Emitter.fire().smokecolor()));
		Actor->SetSmokeEnabled(Emitter.fire().withsmoke());
		break;
	case QuarelProtoBuf::NodeEmitter::SPECIALIZEDEMITTER_NOT_SET:
		break;
	}
}
