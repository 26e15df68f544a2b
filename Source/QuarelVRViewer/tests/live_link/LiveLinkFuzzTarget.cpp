// libFuzzer entry: live-link bytes through the frame reader and the registry.
#include "LiveLinkFuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	int32 Commands = 0;
	if (!LiveLinkFuzz::FeedBytes(Data, Size, Commands)) std::abort();
	return 0;
}
