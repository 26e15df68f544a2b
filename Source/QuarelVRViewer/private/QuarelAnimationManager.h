#pragma once

// A key-frame timeline: for scene objects addressed by GUID, four tracks of
// keys (transform, material, light, visibility), each kept sorted by frame.
// The scene reader fills timelines before play; playing them writes the
// interpolated values into the scene database's shared objects.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

class AQuarelViewerGameState;
class ULightComponent;
class UQuarelBasicMaterial;

struct FQuarelTransformKey
{
	int32 Frame = 0;
	// In the viewer's coordinates.
	FMatrix Matrix;
	// Pivot of the interpolation towards this key.
	FVector Centre;
};

struct FQuarelMaterialKey
{
	int32 Frame = 0;
	UQuarelBasicMaterial* Material = nullptr;
};

struct FQuarelLightKey
{
	int32 Frame = 0;
	ULightComponent* Light = nullptr;
};

struct FQuarelVisibilityKey
{
	int32 Frame = 0;
	bool bHidden = false;
};

UCLASS()
class AQuarelAnimationManager : public AActor
{
	GENERATED_BODY(AQuarelAnimationManager, AActor)

public:
	AQuarelAnimationManager();

	// A key at a frame that the object's track already holds replaces it.
	// Track GUIDs: a shared transform, material or light, or (visibility) a node.
	void AddKeyFrame(FString Guid, int32 Frame, FMatrix Matrix, FVector Centre);
	void AddKeyFrame(FString Guid, int32 Frame, UQuarelBasicMaterial* Material);
	void AddKeyFrame(FString Guid, int32 Frame, ULightComponent* Light);
	void AddKeyFrame(FString Guid, int32 Frame, bool bHidden);

	// Smallest and largest frame of any key (the scene reader also writes
	// the file's range here before adding keys); never below 0 for lastFrame.
	int32 firstFrame = 2147483647;
	int32 lastFrame = 0;
	int32 playStart = 0;
	int32 playEnd = 0;
	int32 currentFrame = 0;
	AQuarelViewerGameState* gameState = nullptr;
	double frameFraction = 0.0;
	bool finished = false;
	bool loop = false;
	float speed = 0.0f;
	FString timelineName;
	// Empty for the main timeline and scene states.
	FString sequenceGuid;
	bool playing = false;

	// The GUIDs of each track in the order their first key arrived.
	TSet<FString> transformIds;
	TSet<FString> materialIds;
	TSet<FString> lightIds;
	TSet<FString> visibilityIds;
	TMap<FString, TArray<FQuarelTransformKey>> transformKeys;
	TMap<FString, TArray<FQuarelMaterialKey>> materialKeys;
	TMap<FString, TArray<FQuarelLightKey>> lightKeys;
	TMap<FString, TArray<FQuarelVisibilityKey>> visibilityKeys;

protected:
	// Keep every key's material and light alive; may hold duplicates.
	UPROPERTY()
	TArray<ULightComponent*> usedBasicLights;
	UPROPERTY()
	TArray<UQuarelBasicMaterial*> usedBasicMaterials;

private:
	void NoteFrame(int32 Frame);
};
