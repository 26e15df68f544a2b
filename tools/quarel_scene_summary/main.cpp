// Loads scene files with the scene reader into a headless world of the
// engine layer, one world each, and prints what was built:
//   quarel_scene_summary <scene file>...
#include "QuarelToolOptions.h"
#include "QuarelData.h"
#include "QuarelProtobufReader.h"
#include "QuarelViewerGameState.h"
#include "SceneSummary.h"
#include "World/World.h"

#include <iostream>

const char* const ToolUsage = "usage: quarel_scene_summary <scene file>...\n"
							  "  Loads each scene into a headless world and prints what was built.\n";

int main(int argc, char** argv)
{
	const int OptionStatus = quarel_tools::checkToolOptions(argc, argv, ToolUsage);
	// A status of 0 or more ends the run and becomes the exit code; a negative one lets it go on.
	if (OptionStatus >= 0) return OptionStatus;
	if (argc < 2) return quarel_tools::usageError(ToolUsage);
	int Failures = 0;
	for (int I = 1; I < argc; ++I)
	{
		UWorld* World = NewObject<UWorld>();
		AQuarelViewerGameState* GameState = World->SpawnActor<AQuarelViewerGameState>();
		World->SetGameState(GameState);
		{
			// The inner scope destroys the reader before the world is counted below.
			QuarelProtobufReader Reader(FString(argv[I]), World, GameState);
		}
		const FSceneSummary Summary = SummarizeScene(World, GameState);
		std::cout << argv[I] << ":\n";
		const FQuarelLoadReport& Report = GameState->GetQuarelData()->GetLoadReport();
		if (Report.FileFailed())
		{
			std::cout << "  nothing loaded: " << DescribeQuarelSceneFileProblem(Report.Problem) << "\n";
			// A file that cannot be loaded is counted and the loop goes on, so later files are
			// still read and printed, but one failure is enough to make the exit code 1.
			++Failures;
			continue;
		}
		PrintSceneSummary(Summary, std::cout);
		std::cout << TCHAR_TO_UTF8(*Report.Describe(TEXT("  ")));
	}
	return Failures == 0 ? 0 : 1;
}
