/*
 * Counts what a loaded scene holds and prints the totals as text. SummarizeScene() walks the
 * world's actors once, sorting each by casts, and then adds what the game state holds: its own
 * components and the render settings. PrintSceneSummary() only formats the finished struct, so it
 * needs no world.
 */
#include "SceneSummary.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Quarel3DObjectNode.h"
#include "QuarelActionComponent.h"
#include "QuarelActionDisassemblyComponent.h"
#include "QuarelActionDockComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelEmitterNode.h"
#include "QuarelGeometry.h"
#include "QuarelLightSourceNode.h"
#include "QuarelMeshComponent.h"
#include "QuarelSceneState.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <ostream>
#include <set>

namespace
{
// The order decides the result. A light with an IES texture is "IES" whatever its class, and spot
// comes before point because USpotLightComponent derives from UPointLightComponent.
std::string LightKind(const ULightComponent* Light)
{
	if (!Light) return "none";
	if (Light->IESTexture) return "IES";
	if (Cast<USpotLightComponent>(Light)) return "spot";
	if (Cast<UPointLightComponent>(Light)) return "point";
	if (Cast<UDirectionalLightComponent>(Light)) return "directional";
	return "other";
}

std::string ClassName(const UObject* Object)
{
	// The converted text is a temporary that ends with this statement; the returned std::string
	// keeps a copy.
	return TCHAR_TO_UTF8(*Object->GetClass()->GetName());
}

void CountComponents(const AActor* Actor, FSceneSummary& Summary)
{
	for (UActorComponent* Component : Actor->GetComponents())
	{
		// Two separate tests, so a component that passes both casts adds to both totals.
		if (Cast<UQuarelActionComponent>(Component)) ++Summary.Actions;
		if (Cast<UQuarelActionDockComponent>(Component)) ++Summary.Docks;
	}
}
}

// World must not be null; GameState may be, and then its components and render settings are left
// out.
FSceneSummary SummarizeScene(UWorld* World, AQuarelViewerGameState* GameState)
{
	FSceneSummary Summary;
	// Keyed by address, so one material shared by three objects counts once.
	std::set<const void*> Materials;
	for (AActor* Actor : World->GetActors())
	{
		if (Cast<AQuarelActionDisassemblyComponent>(Actor)) ++Summary.Disassemblies;
		if (Cast<AQuarelSceneState>(Actor))
			++Summary.SceneStates;
		else if (Cast<AQuarelAnimationManager>(Actor))
			++Summary.Timelines;
		AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(Actor);
		// Disassemblies, scene states and timelines are counted above this exit, since they need
		// not be transform nodes.
		if (!Node) continue;
		++Summary.NodesTotal;
		// Keyed by the actor's own class, not a base, so these counts add up to NodesTotal.
		++Summary.NodesByClass[ClassName(Node)];
		CountComponents(Node, Summary);
		if (AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node))
		{
			// Only section 0 is looked at; an object without a mesh component, section or geometry
			// still counts as a node but not as a mesh.
			FQuarelMeshSection* Section = Object->GetMeshComponent() ? Object->GetMeshComponent()->GetMeshSection(0) : nullptr;
			if (Section && Section->Geometry)
			{
				++Summary.Meshes;
				// Three indices make a triangle, so 36 indices add 12.
				Summary.Triangles += Section->Geometry->GetNumIndices() / 3;
			}
			if (TSharedPtr<FQuarelMaterial> Material = Object->GetMaterial(0, false)) Materials.insert(Material.Get());
		}
		// A light node without a light component is still counted, under "none".
		if (AQuarelLightSourceNode* Light = Cast<AQuarelLightSourceNode>(Node)) ++Summary.LightsByKind[LightKind(Light->theLight)];
		if (Cast<AQuarelEmitterNode>(Node)) ++Summary.Emitters;
	}
	// Actions made with the game state as outer sit on their nodes once set.
	if (GameState) CountComponents(GameState, Summary);
	Summary.Materials = static_cast<int>(Materials.size());
	if (GameState)
	{
		Summary.BackgroundType = GameState->RenderInfo.BackgroundType;
		Summary.bFog = GameState->RenderInfo.bEnableFog;
		Summary.bEnvironmentCube = !GameState->RenderInfo.HDRTexture.IsEmpty();
	}
	return Summary;
}

void PrintSceneSummary(const FSceneSummary& Summary, std::ostream& Out)
{
	Out << "  nodes: " << Summary.NodesTotal;
	for (const auto& [Class, Count] : Summary.NodesByClass) Out << ", " << Class << " " << Count;
	Out << "\n  meshes: " << Summary.Meshes << " (" << Summary.Triangles << " triangles), materials: " << Summary.Materials << "\n  lights:";
	// A bare "none" means no light nodes at all, while "none 2" from the loop means two nodes
	// without a light component.
	if (Summary.LightsByKind.empty()) Out << " none";
	for (const auto& [Kind, Count] : Summary.LightsByKind) Out << " " << Kind << " " << Count;
	Out << "\n  emitters: " << Summary.Emitters << ", actions: " << Summary.Actions << ", docks: " << Summary.Docks
		<< "\n  timelines: " << Summary.Timelines << ", scene states: " << Summary.SceneStates << ", disassemblies: " << Summary.Disassemblies
		<< "\n  render settings: background type " << Summary.BackgroundType << ", fog " << (Summary.bFog ? "on" : "off") << ", environment cube "
		<< (Summary.bEnvironmentCube ? "yes" : "no") << "\n";
}
