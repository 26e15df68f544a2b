#pragma once

// A key-frame timeline: for scene objects addressed by GUID, four tracks of
// keys (transform, material, light, visibility), each kept sorted by frame.
// The scene reader fills timelines before play; playing them writes the
// interpolated values into the scene database's shared objects.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "QuarelEntity.h"

class AQuarelViewerGameState;
class FQuarelLight;
class FQuarelMaterial;
class ULightComponent;
class UQuarelBasicMaterial;
class UQuarelData;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(AnimationFinishedDelegate);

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

	// AActor: advances a running play at 30 frames per second times speed.
	virtual void Tick(float DeltaSeconds) override;

	// Starts a play over [Start, End], or over [firstFrame, lastFrame] with
	// bFullRange. Evaluates nothing: the next tick does.
	void Play(bool bLoop, bool bFullRange, int32 Start, int32 End, float Speed);
	// Ends a play where it stands; nothing is evaluated or broadcast.
	void Stop();
	bool IsPlaying() const { return playing; }
	// Writes every track's value at the fractional frame into the scene.
	void seek(float Frame);
	// Gives every object of every track the value of its last key.
	void ApplyLastFrame();
	// The blended matrix of one transform at a frame (wrapped into the key
	// range, plus the current play fraction), without touching the scene.
	// False, leaving Out as it was, when Guid has no transform keys.
	bool GetMatrixValueForTransformAtFrame(FString Guid, int32 Frame, FMatrix& Out);

	// Blends between neighbouring keys A and B (T 0 gives A, 1 gives B).
	// Transforms turn and move about Centre instead of blending entries.
	FMatrix Interpolate(FMatrix A, FMatrix B, FVector Centre, double T);
	// Returns the instance holding the blend: Shared's current one when its
	// material type is A's, else a new instance of A's type under A's parent.
	UQuarelBasicMaterial* Interpolate(UQuarelBasicMaterial* A, UQuarelBasicMaterial* B, TSharedPtr<FQuarelMaterial> Shared, double T);
	// Writes the blend into the light component of every node using Shared.
	void Interpolate(ULightComponent* A, ULightComponent* B, TSharedPtr<FQuarelLight> Shared, double T);
	// Picks the parent under which Result can show the blend of A and B.
	void SetInterpolatedParent(UQuarelBasicMaterial* Result, UQuarelBasicMaterial* A, UQuarelBasicMaterial* B, double T);

	// A key at a frame that the object's track already holds replaces it.
	// Track GUIDs: a shared transform, material or light, or (visibility) a node.
	void AddKeyFrame(FString Guid, int32 Frame, FMatrix Matrix, FVector Centre);
	void AddKeyFrame(FString Guid, int32 Frame, UQuarelBasicMaterial* Material);
	void AddKeyFrame(FString Guid, int32 Frame, ULightComponent* Light);
	void AddKeyFrame(FString Guid, int32 Frame, bool bHidden);
	// Grows with every transform key added or replaced through AddKeyFrame.
	uint64 GetTransformKeyRevision() const { return TransformKeyRevision; }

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
	// Broadcast once when a play without loop reaches its end.
	AnimationFinishedDelegate onAnimationFinished;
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
	// The scene database of the game state; null before the reader set it.
	UQuarelData* GetDatabase() const;
	// The shared object registered under Guid when the entry is of that kind.
	TSharedPtr<IQuarelObject> FindShared(const FString& Guid, EQuarelEntityType::Type Kind) const;
	// Visit(track, shared object) for each GUID of Ids, in set order, that has
	// keys and names a shared object of the kind; the rest are skipped.
	template <typename SharedType, typename KeyType, typename VisitType>
	void ForEachTrack(const TSet<FString>& Ids, const TMap<FString, TArray<KeyType>>& Keys, EQuarelEntityType::Type Kind, VisitType&& Visit) const
	{
		ForEachTrack<SharedType>(Ids, nullptr, Keys, Kind, Visit);
	}
	// The same for the GUIDs of Ids that are also in Only (all of them when Only is null).
	template <typename SharedType, typename KeyType, typename VisitType>
	void ForEachTrack(const TSet<FString>& Ids, const TSet<FString>* Only, const TMap<FString, TArray<KeyType>>& Keys, EQuarelEntityType::Type Kind,
		VisitType&& Visit) const
	{
		ForEachGuidTrack<SharedType>(Ids, Only, Keys, Kind,
			[&Visit](const FString&, const TArray<KeyType>& Track, const TSharedPtr<SharedType>& Shared) { Visit(Track, Shared); });
	}
	// The same, Visit(GUID, track, shared object).
	template <typename SharedType, typename KeyType, typename VisitType>
	void ForEachGuidTrack(const TSet<FString>& Ids, const TSet<FString>* Only, const TMap<FString, TArray<KeyType>>& Keys,
		EQuarelEntityType::Type Kind, VisitType&& Visit) const
	{
		for (const FString& Guid : Ids)
		{
			if (Only && !Only->Contains(Guid)) continue;
			const TArray<KeyType>* Track = Keys.Find(Guid);
			if (!Track || Track->Num() == 0) continue;
			if (TSharedPtr<SharedType> Shared = StaticCastSharedPtr<SharedType>(FindShared(Guid, Kind))) Visit(Guid, *Track, Shared);
		}
	}

	// Keep every key's material and light alive; may hold duplicates.
	UPROPERTY()
	TArray<ULightComponent*> usedBasicLights;
	UPROPERTY()
	TArray<UQuarelBasicMaterial*> usedBasicMaterials;

private:
	void NoteFrame(int32 Frame);

	uint64 TransformKeyRevision = 0;
};
