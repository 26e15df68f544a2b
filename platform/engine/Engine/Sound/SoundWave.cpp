/*
 * Gives waves their copy and clean-up rules and lets the content manifest build them from assets.
 * Copying duplicates the PCM buffer, so each wave can free its own in the destructor. The static
 * registration object at the end hands the manifest a factory that fills in format and length
 * only.
 */
#include "Sound/SoundWave.h"

#include "Content/ContentManifest.h"
#include "UObject/UObjectGlobals.h"
#include "Rendering/ContentAssetProperties.h"

DEFINE_UCLASS(USoundBase)
DEFINE_UCLASS(USoundWave)

USoundWave::USoundWave(const USoundWave& Source)
	: USoundBase(Source), SoundGroup(Source.SoundGroup), NumChannels(Source.NumChannels), SampleRate(Source.SampleRate),
	  DecompressionType(Source.DecompressionType), RawData(Source.RawData), CompressedDataInvalidations(Source.CompressedDataInvalidations)
{
	// RawPCMDataSize is set only once the allocation has succeeded, so an empty source or a failed
	// allocation leaves the copy at null and 0, which IsPlayable reports as not playable.
	if (Source.RawPCMData && Source.RawPCMDataSize > 0)
	{
		RawPCMData = static_cast<uint8*>(FMemory::Malloc(Source.RawPCMDataSize));
		if (RawPCMData)
		{
			FMemory::Memcpy(RawPCMData, Source.RawPCMData, Source.RawPCMDataSize);
			RawPCMDataSize = Source.RawPCMDataSize;
		}
	}
}

USoundWave::~USoundWave()
{
	FMemory::Free(RawPCMData);
}

void USoundWave::InvalidateCompressedData()
{
	++CompressedDataInvalidations;
}

namespace
{
// Sound assets of the content manifest: kind "SoundWave", with the optional
// properties "duration" (seconds), "numChannels" and "sampleRate". They
// carry no samples: content sounds are played by reference.
struct FSoundFactoryRegistration
{
	FSoundFactoryRegistration()
	{
		FContentManifest::Get().RegisterFactory(TEXT("SoundWave"), [](const FContentAsset& Asset, UObject* Package, FName Name) -> UObject* {
			USoundWave* Wave = NewObject<USoundWave>(Package, Name, RF_Public);
			const nlohmann::json& Properties = Asset.GetProperties();
			Wave->Duration = StandIn::GetAssetFloat(Properties, "duration", 0.0f);
			Wave->NumChannels = StandIn::GetAssetInt(Properties, "numChannels", 0);
			Wave->SampleRate = StandIn::GetAssetInt(Properties, "sampleRate", 0);
			// RawPCMData is still null here, so IsPlayable stays false whatever "numChannels"
			// says.
			return Wave;
		});
	}
} SoundFactoryRegistration;
}
