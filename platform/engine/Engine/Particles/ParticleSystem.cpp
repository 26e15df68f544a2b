/*
 * During static initialisation, registers a manifest factory that makes a public UParticleSystem
 * in the given package and copies the string entries of the asset's "parameters" array into
 * ParameterNames, the list UsesParameter searches.
 */
#include "Particles/ParticleSystem.h"

#include "Content/ContentManifest.h"
#include "Rendering/ContentAssetProperties.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UParticleSystem)

namespace
{
// Kind "ParticleSystem"; property "parameters": the names of the instance
// parameters the effect reads.
struct FParticleSystemFactoryRegistration
{
	FParticleSystemFactoryRegistration()
	{
		FContentManifest::Get().RegisterFactory(TEXT("ParticleSystem"), [](const FContentAsset& Asset, UObject* Package, FName Name) -> UObject* {
			UParticleSystem* System = NewObject<UParticleSystem>(Package, Name, RF_Public);
			const auto Parameters = Asset.GetProperties().find("parameters");
			if (Parameters != Asset.GetProperties().end() && Parameters->is_array())
			{
				for (const nlohmann::json& Parameter : *Parameters)
				{
					// Entries that are not strings are skipped and repeats are added once: ["A",
					// 3, "A"] leaves one name.
					if (Parameter.is_string()) System->ParameterNames.AddUnique(FName(FString(Parameter.get<std::string>().c_str())));
				}
			}
			return System;
		});
	}
} ParticleSystemFactoryRegistration;
}
