#pragma once

// USoundWave: one sound as sample data. A wave made at run time holds its
// source file in RawData and its decoded 16-bit PCM samples in RawPCMData
// (RawPCMDataSize bytes, allocated with FMemory::Malloc by whoever fills it;
// the wave frees it with FMemory::Free when it is destroyed).

#include "Serialization/BulkData.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundGroups.h"

enum EDecompressionType : uint8
{
	DTYPE_Setup = 0,
	DTYPE_Invalid = 1,
	DTYPE_Preview = 2,
	DTYPE_Native = 3,
	DTYPE_RealTime = 4
};

UCLASS()
class USoundWave : public USoundBase
{
	GENERATED_BODY(USoundWave, USoundBase)

public:
	USoundWave() = default;
	// For DuplicateObject: the copy gets its own sample buffer.
	USoundWave(const USoundWave& Source);
	~USoundWave() override;

	UPROPERTY()
	ESoundGroup SoundGroup = SOUNDGROUP_Default;
	UPROPERTY()
	int32 NumChannels = 0;
	UPROPERTY()
	int32 SampleRate = 0;

	EDecompressionType DecompressionType = DTYPE_Setup;
	uint8* RawPCMData = nullptr;
	int32 RawPCMDataSize = 0;
	// The imported source file.
	FByteBulkData RawData;

	// Drops every compressed form cached for the platforms (made again from
	// RawData when next needed).
	void InvalidateCompressedData();
	// How often compressed data was dropped (for inspection).
	int32 GetCompressedDataInvalidations() const { return CompressedDataInvalidations; }

	float GetDuration() override { return Duration; }
	bool IsPlayable() const override { return NumChannels > 0 && RawPCMData && RawPCMDataSize > 0; }

private:
	int32 CompressedDataInvalidations = 0;
};
