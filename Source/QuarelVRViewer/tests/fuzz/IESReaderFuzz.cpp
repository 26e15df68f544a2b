// An IES LM-63 file: parsed and, when whole, turned into a light profile.

#include "FuzzInputFile.h"
#include "QuarelIESReader.h"
#include "UObject/UObjectGlobals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string Path = WriteFuzzInput(".ies", Data, Size);
	QuarelIESReader Reader(FString(Path.c_str()));
	if (Reader.IsValid())
	{
		float Multiplier = 0.0f;
		(void)Reader.ComputeProfile(Multiplier);
	}
	CollectGarbage();
	return 0;
}
