#pragma once
// What a scene load built, counted from the world and the game state.

#include <iosfwd>
#include <map>
#include <string>

class AQuarelViewerGameState;
class UWorld;

struct FSceneSummary
{
	int NodesTotal = 0;
	// Node actors by class name ("QuarelTransformNode", "Quarel3DObjectNode", ...).
	std::map<std::string, int> NodesByClass;
	int Meshes = 0;
	long long Triangles = 0;
	// Distinct shared materials on meshes.
	int Materials = 0;
	// Light nodes by the kind of their light ("spot", "point", "IES", ...).
	std::map<std::string, int> LightsByKind;
	int Emitters = 0;
	int Actions = 0;
	int Timelines = 0;
	int SceneStates = 0;
	int Disassemblies = 0;
	int Docks = 0;
	// The render settings the game state keeps.
	int BackgroundType = -1;
	bool bFog = false;
	bool bEnvironmentCube = false;
};

FSceneSummary SummarizeScene(UWorld* World, AQuarelViewerGameState* GameState);
void PrintSceneSummary(const FSceneSummary& Summary, std::ostream& Out);
