/*
 * Turns the state of an open world into text for the start and the end of a headless run.
 * DescribeScene joins the scene counts, the load report, the audio device's text and the
 * navigation mode, then appends blocks that are empty when they do not apply. FindLoadReport is
 * the shared way to the load's record for DescribeScene, DescribeLoad and
 * DescribeSceneFileProblem. The Describe functions of the header answer a null world with an empty
 * or fixed text, while the helpers in the unnamed namespace need a real one.
 */
#include "QuarelSceneSummary.h"

#include "Components/LightComponent.h"
#include "GameFramework/Pawn.h"
#include "Quarel3DObjectNode.h"
#include "QuarelController.h"
#include "QuarelData.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelLiveLinkSummary.h"
#include "QuarelShowRoomSummary.h"
#include "QuarelLightSourceNode.h"
#include "QuarelMeshComponent.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameMode.h"
#include "QuarelViewerGameState.h"
#include "Sound/AudioDevice.h"
#include "UObject/Enum.h"
#include "UObject/FunctionCall.h"
#include "World/Engine.h"
#include "World/EngineUtils.h"
#include "World/World.h"

#include <set>

namespace
{
// Meshes counts mesh sections, not nodes, and Materials keeps addresses, so a shared material
// counts once: two nodes of three sections each that share one material give 6 meshes and 1
// material.
struct FSceneCounts
{
	int32 Nodes = 0;
	int32 Meshes = 0;
	int32 PointLights = 0;
	int32 SpotLights = 0;
	int32 DirectionalLights = 0;
	std::set<const void*> Materials;
};

// Counts in one pass over the transform nodes. Every node adds to Nodes, and mesh and light nodes
// add to their own counts on top, so the numbers are not meant to sum up.
FSceneCounts CountScene(UWorld* World)
{
	FSceneCounts Counts;
	for (TActorIterator<AQuarelTransformNode> It(World); It; ++It)
	{
		++Counts.Nodes;
		if (auto* Object = Cast<AQuarel3DObjectNode>(*It))
		{
			const UQuarelMeshComponent* Mesh = Object->GetMeshComponent();
			const int32 Sections = Mesh ? Mesh->GetNumSections() : 0;
			Counts.Meshes += Sections;
			for (int32 Section = 0; Section < Sections; ++Section)
			{
				if (TSharedPtr<FQuarelMaterial> Material = Object->GetMaterial(Section, false)) Counts.Materials.insert(Material.Get());
			}
		}
		const auto* Light = Cast<AQuarelLightSourceNode>(*It);
		// A light node without its light component has no kind to read and stays a plain node in
		// the counts.
		if (!Light || !Light->theLight) continue;
		switch (Light->theLight->GetLightType())
		{
		case LightType_Point:
			++Counts.PointLights;
			break;
		case LightType_Spot:
			++Counts.SpotLights;
			break;
		case LightType_Directional:
			++Counts.DirectionalLights;
			break;
		default:
			break;
		}
	}
	return Counts;
}

FString NavigationModeName(UWorld* World)
{
	const auto* Controller = Cast<AQuarelController>(World->GetFirstPlayerController());
	if (!Controller) return TEXT("none (no viewer controller)");
	const int64 Mode = static_cast<int64>(Controller->GetViewerMode());
	const UEnum* Modes = FindEnum(TEXT("/Script/QuarelVRViewer"), TEXT("ENavigationMode"));
	// The name comes from the reflected enum. If the enum is not registered or has no name for the
	// value, the bare number is printed, such as "3".
	const FString Name = Modes ? Modes->GetNameStringByValue(Mode) : FString();
	return Name.IsEmpty() ? FString::FromInt(static_cast<int32>(Mode)) : Name;
}

// Walking pawns only: how often they fell off the scene and were put back.
FString DescribeSafetyNet(UWorld* World)
{
	APlayerController* Player = World->GetFirstPlayerController();
	const auto* Walker = Player ? Cast<AQuarelDesktopCharacter>(Player->GetPawn()) : nullptr;
	if (!Walker) return FString();
	return FString::Printf(TEXT("Returns to the last safe location: %d%ls\n"), Walker->GetSafetyReturns(),
		Walker->IsHeldWithoutFloor() ? TEXT(" (held at the height where it started: no floor below)") : TEXT(""));
}
}

// Each step from world to database may be null, and so may the result. The report belongs to the
// database, so callers must not delete it.
const FQuarelLoadReport* FindLoadReport(UWorld* World)
{
	const auto* GameState = World ? Cast<AQuarelViewerGameState>(World->GetGameState()) : nullptr;
	const UQuarelData* Database = GameState ? GameState->GetQuarelData() : nullptr;
	return Database ? &Database->GetLoadReport() : nullptr;
}

FString DescribeSceneFileProblem(UWorld* World)
{
	const FQuarelLoadReport* Report = FindLoadReport(World);
	if (!Report || !Report->FileFailed()) return FString();
	return FString::Printf(TEXT("QuarelVRViewer: %ls: %ls\n"), *Report->SceneFile, UTF8_TO_TCHAR(DescribeQuarelSceneFileProblem(Report->Problem)));
}

FString DescribeScene(UWorld* World, int64 Frames)
{
	if (!World) return TEXT("No level was open.\n");
	const auto* GameMode = Cast<AQuarelViewerGameMode>(World->GetAuthGameMode());
	// Without a viewer game mode or a scene path the summary still has its Scene line, reading
	// "(none)".
	const FString Scene = GameMode && !GameMode->GetSceneFilePath().IsEmpty() ? GameMode->GetSceneFilePath() : FString(TEXT("(none)"));
	const FSceneCounts Counts = CountScene(World);
	const FQuarelLoadReport* Report = FindLoadReport(World);
	// The strings dereferenced here are temporaries that live until this whole statement ends.
	// Keeping their character pointers in variables beforehand would leave them dangling.
	return FString::Printf(TEXT("Level: %ls after %lld frames\n"
								"Scene: %ls\n"
								"  nodes: %d\n"
								"  meshes: %d\n"
								"  materials: %d\n"
								"  lights: %d point, %d spot, %d directional\n"
								"%ls"
								"%ls"
								"Navigation mode: %ls\n"),
			   *World->GetMapName(), static_cast<long long>(Frames), *Scene, Counts.Nodes, Counts.Meshes, static_cast<int32>(Counts.Materials.size()),
			   Counts.PointLights, Counts.SpotLights, Counts.DirectionalLights, Report ? *Report->Describe(TEXT("  ")) : TEXT(""),
			   *FAudioDevice::Get().Describe(), *NavigationModeName(World)) +
		DescribeSafetyNet(World) + DescribeLiveLink(World) + DescribeShowRoom(World);
}

FString DescribeLoad(UWorld* World)
{
	const FQuarelLoadReport* Report = FindLoadReport(World);
	// A file that failed is left to DescribeSceneFileProblem, so one load is not told both as
	// loaded and as failed.
	if (!Report || Report->SceneFile.IsEmpty() || Report->FileFailed()) return FString();
	return FString::Printf(TEXT("Scene loaded: %s\n"), *Report->SceneFile) + Report->Describe(TEXT("  "), true);
}

FString DescribeHeadsetFallback(UWorld* World)
{
	const auto* GameMode = World ? Cast<AQuarelViewerGameMode>(World->GetAuthGameMode()) : nullptr;
	const bool bAskedForVR = FParse::Param(*AQuarelViewerGameMode::WithoutQuotedValues(FCommandLine::Get()), TEXT("VR"));
	const bool bHeadset = GEngine && GEngine->HMDDevice.IsValid();
	// All conditions must hold: -VR was given, no headset device is there and the game mode really
	// starts in eVRFPS. With any other start mode the line would be untrue.
	if (!GameMode || !bAskedForVR || bHeadset || GameMode->GetStartNavigationMode() != ENavigationMode::eVRFPS) return FString();
	return TEXT(
		"QuarelVRViewer: -VR: no head-mounted display, so the viewer falls back to desktop walking (the seated VR pawn without a headset view)\n");
}

FString DescribePawn(UWorld* World)
{
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	APawn* Pawn = Player ? Player->GetPawn() : nullptr;
	if (!Pawn) return TEXT("no pawn");
	// GetView is handed the actor's own location and rotation as starting values, and whatever the
	// two variables hold after the call is printed. The text has no line end, as the caller puts
	// it after a label.
	FVector Location = Pawn->GetActorLocation();
	FRotator Rotation = Pawn->GetActorRotation();
	ProcessEventByName(Pawn, TEXT("GetView"), Location, Rotation);
	return FString::Printf(TEXT("%ls viewing from (%.1f, %.1f, %.1f) along pitch %.1f yaw %.1f roll %.1f"), *Pawn->GetClass()->GetName(), Location.X,
		Location.Y, Location.Z, Rotation.Pitch, Rotation.Yaw, Rotation.Roll);
}
