// Loads scene files with the scene reader into a headless world of the
// engine layer, one world each, and prints what was built:
//   quarel_scene_summary <scene file>...
#include "QuarelProtobufReader.h"
#include "QuarelViewerGameState.h"
#include "SceneSummary.h"
#include "World/World.h"

#include <iostream>

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		std::cerr << "usage: " << argv[0] << " <scene file>...\n";
		return 2;
	}
	int Failures = 0;
	for (int I = 1; I < argc; ++I)
	{
		UWorld* World = NewObject<UWorld>();
		AQuarelViewerGameState* GameState = World->SpawnActor<AQuarelViewerGameState>();
		World->SetGameState(GameState);
		{
			QuarelProtobufReader Reader(FString(argv[I]), World, GameState);
		}
		const FSceneSummary Summary = SummarizeScene(World, GameState);
		std::cout << argv[I] << ":\n";
		if (Summary.NodesTotal == 0)
		{
			// The reader reports nothing: a file it could not read leaves the level empty.
			std::cout << "  nothing loaded (missing, unreadable or not a scene file)\n";
			++Failures;
			continue;
		}
		PrintSceneSummary(Summary, std::cout);
	}
	return Failures == 0 ? 0 : 1;
}
