#pragma once

// What a compressed sound decodes to: 16-bit PCM of NumChannels interleaved
// channels at SampleRate, SampleDataSize bytes in all, Duration seconds long.

#include "Containers/UnrealString.h"

struct FSoundQualityInfo
{
	int32 Quality = 0;
	uint32 NumChannels = 0;
	uint32 SampleRate = 0;
	uint32 SampleDataSize = 0;
	float Duration = 0.0f;
	FString DebugName;
};
