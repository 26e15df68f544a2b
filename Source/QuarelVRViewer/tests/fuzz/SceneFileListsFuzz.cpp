// The scene file read list by list against the whole parse: both take or
// refuse each input alike, for the same reason, and give the same document.

#include "../schema/ReassembledDocument.h"
#include "FuzzInputFile.h"
#include "QuarelSceneFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string Path = WriteFuzzInput(".vrzel", Data, Size);
	QuarelProtoBuf::Document Whole, Rest;
	FQuarelSceneLists Lists;
	const FQuarelSceneFileResult WholeResult = ParseQuarelSceneFile(Path, Whole);
	const FQuarelSceneFileResult ByLists = ParseQuarelSceneFileByLists(Path, Rest, Lists);
	if (WholeResult.Status != ByLists.Status || WholeResult.Problem != ByLists.Problem) std::abort();
	if (!ByLists) return 0;
	if (!ReassembledDocument::Reassemble(Lists, Rest)) std::abort();
	Rest.DiscardUnknownFields();
	if (ReassembledDocument::DeterministicBytes(Rest) != ReassembledDocument::DeterministicBytes(Whole)) std::abort();
	return 0;
}
