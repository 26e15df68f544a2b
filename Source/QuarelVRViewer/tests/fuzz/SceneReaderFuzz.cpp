// A scene file end to end: read into a level with the viewer's game state,
// which then begins play, ticks once and is torn down.

#include "FuzzInputFile.h"
#include "QuarelProtobufReader.h"
#include "QuarelViewerGameState.h"
#include "World/Url.h"
#include "World/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string Path = WriteFuzzInput(".vrzel", Data, Size);
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	World->InitializeActorsForPlay(FURL());
	AQuarelViewerGameState* GameState = World->SpawnActor<AQuarelViewerGameState>();
	World->SetGameState(GameState);
	{
		QuarelProtobufReader Reader(FString(Path.c_str()), World, GameState);
	}
	World->BeginPlay();
	World->Tick(1.0f / 60.0f);
	World->EndPlayAndCleanup(EEndPlayReason::Quit);
	World->MarkPendingKill();
	CollectGarbage();
	return 0;
}
