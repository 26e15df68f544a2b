#include "QuarelAnimationManager.h"

#include "QuarelBasicMaterial.h"
#include "QuarelData.h"
#include "QuarelLight.h"
#include "QuarelMaterial.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"

#include <algorithm>
#include <cmath>
#include <limits>

DEFINE_UCLASS(AQuarelAnimationManager)

namespace
{
constexpr double FramesPerSecond = 30.0;

// Inserts Key into the sorted track of Guid, replacing a key at its frame.
template <typename KeyType>
void InsertKey(TSet<FString>& Ids, TMap<FString, TArray<KeyType>>& Keys, const FString& Guid, const KeyType& Key)
{
	Ids.Add(Guid);
	TArray<KeyType>& Track = Keys.FindOrAdd(Guid);
	// Files list a track's keys in frame order: then the key goes at the end
	// without a search; otherwise the place is found by halving.
	if (Track.Num() == 0 || Track.Last().Frame < Key.Frame)
	{
		Track.Add(Key);
		return;
	}
	const KeyType* Found = std::lower_bound(
		Track.GetData(), Track.GetData() + Track.Num(), Key.Frame, [](const KeyType& Stored, int32 Frame) { return Stored.Frame < Frame; });
	const int32 At = static_cast<int32>(Found - Track.GetData());
	if (At < Track.Num() && Track[At].Frame == Key.Frame)
		Track[At] = Key;
	else
		Track.Insert(Key, At);
}

// The two keys around a position and the blend parameter between them.
struct FKeyPair
{
	int32 A = 0;
	int32 B = 0;
	double T = 0.0;
};

// Scalar is float for play positions and double for GetMatrixValueForTransformAtFrame.
template <typename Scalar, typename KeyType>
FKeyPair FindKeyPair(const TArray<KeyType>& Track, Scalar X)
{
	const int32 Count = Track.Num();
	int32 Before = 0;
	while (Before < Count && static_cast<Scalar>(Track[Before].Frame) < X) ++Before;
	FKeyPair Pair;
	Pair.A = FMath::Max(Before - 1, 0);
	Pair.B = Before % Count;
	if (Pair.A == Pair.B) return Pair;
	// The frame difference in 64 bits: keys at the ends of the int32 range would overflow.
	const float Span = static_cast<float>(static_cast<int64>(Track[Pair.B].Frame) - Track[Pair.A].Frame);
	const Scalar T = (X - static_cast<Scalar>(Track[Pair.A].Frame)) / static_cast<Scalar>(Span);
	Pair.T = FMath::Clamp(static_cast<double>(T), 0.0, 1.0);
	return Pair;
}

// The scene node registered under Guid, or null.
AQuarelTransformNode* FindNode(UQuarelData* Database, const FString& Guid)
{
	FQuarelEntity* Entity = Database->GetQuarelEntity(Guid);
	if (!Entity || !Entity->IsUObject()) return nullptr;
	return Cast<AQuarelTransformNode>(Entity->GetUObject());
}

// Shows or hides the node only when its visibility differs.
void ApplyHidden(AQuarelTransformNode* Node, bool bHidden)
{
	if (Node && bHidden == Node->IsVisible()) Node->SetVisible(!bHidden);
}
}

AQuarelAnimationManager::AQuarelAnimationManager()
{
	PrimaryActorTick.bCanEverTick = true;
}

void AQuarelAnimationManager::NoteFrame(int32 Frame)
{
	lastFrame = FMath::Max(lastFrame, Frame);
	firstFrame = FMath::Min(firstFrame, Frame);
}

void AQuarelAnimationManager::AddKeyFrame(FString Guid, int32 Frame, FMatrix Matrix, FVector Centre)
{
	NoteFrame(Frame);
	InsertKey(transformIds, transformKeys, Guid, FQuarelTransformKey{Frame, Matrix, Centre});
	++TransformKeyRevision;
}

void AQuarelAnimationManager::AddKeyFrame(FString Guid, int32 Frame, UQuarelBasicMaterial* Material)
{
	NoteFrame(Frame);
	InsertKey(materialIds, materialKeys, Guid, FQuarelMaterialKey{Frame, Material});
	usedBasicMaterials.Add(Material);
}

void AQuarelAnimationManager::AddKeyFrame(FString Guid, int32 Frame, ULightComponent* Light)
{
	NoteFrame(Frame);
	InsertKey(lightIds, lightKeys, Guid, FQuarelLightKey{Frame, Light});
	usedBasicLights.Add(Light);
}

void AQuarelAnimationManager::AddKeyFrame(FString Guid, int32 Frame, bool bHidden)
{
	NoteFrame(Frame);
	InsertKey(visibilityIds, visibilityKeys, Guid, FQuarelVisibilityKey{Frame, bHidden});
}

UQuarelData* AQuarelAnimationManager::GetDatabase() const
{
	return gameState ? gameState->GetQuarelData() : nullptr;
}

TSharedPtr<IQuarelObject> AQuarelAnimationManager::FindShared(const FString& Guid, EQuarelEntityType::Type Kind) const
{
	UQuarelData* Database = GetDatabase();
	FQuarelEntity* Entity = Database ? Database->GetQuarelEntity(Guid) : nullptr;
	if (!Entity || Entity->IsUObject() || Entity->GetEntityType() != Kind) return nullptr;
	return Entity->GetQuarelObject();
}

void AQuarelAnimationManager::Play(bool bLoop, bool bFullRange, int32 Start, int32 End, float Speed)
{
	if (bFullRange)
	{
		Start = firstFrame;
		End = lastFrame;
	}
	playEnd = End;
	playStart = Start;
	speed = Speed;
	playing = true;
	loop = bLoop;
	finished = false;
	// Backwards the play runs from the end of the range to its start.
	currentFrame = Speed < 0.0f ? End : Start;
	frameFraction = 0.0;
}

void AQuarelAnimationManager::Stop()
{
	playing = false;
	loop = false;
	finished = true;
	speed = 1.0f;
}

void AQuarelAnimationManager::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// An end of 0 means the timeline does not advance, unless the range is the one frame 0: that plays, and finishes, as any other.
	if ((playEnd == 0 && playStart != 0) || !playing || finished) return;

	const double Position = static_cast<double>(speed) * (static_cast<double>(DeltaSeconds) * FramesPerSecond) + frameFraction;
	// A non-finite position (a NaN or infinite speed or step) does not move the play.
	if (!std::isfinite(Position)) return;
	const double Whole = std::floor(Position);
	// Whole frames are counted in 64 bits and kept inside the int32 range.
	constexpr double Low = std::numeric_limits<int32>::min();
	constexpr double High = std::numeric_limits<int32>::max();
	const int64 Step = static_cast<int64>(FMath::Clamp(Whole, Low, High));
	frameFraction = Position - Whole;
	int64 Frame = FMath::Clamp<int64>(currentFrame + Step, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
	currentFrame = static_cast<int32>(Frame);

	if (!loop)
	{
		finished = speed > 0.0f ? currentFrame >= playEnd : currentFrame <= playStart;
		if (finished && speed < 0.0f)
		{
			// Backwards the end is the range's start: its pose, not the timeline's last keys.
			currentFrame = playStart;
			frameFraction = 0.0;
			seek(static_cast<float>(playStart));
			playing = false;
			onAnimationFinished.Broadcast();
			return;
		}
		if (finished)
		{
			ApplyLastFrame();
			playing = false;
			onAnimationFinished.Broadcast();
			return;
		}
	}
	else
	{
		finished = false;
	}

	const int64 Length = static_cast<int64>(playEnd) - playStart;
	if (Length <= 0)
	{
		// A range of one frame (or none) holds its start.
		Frame = playStart;
		frameFraction = 0.0;
	}
	else
	{
		// Into [Start, End) whichever way and however many frames a tick
		// steps: forwards the end wraps to the start, backwards a frame below
		// the start to the one below the end.
		Frame = playStart + ((Frame - playStart) % Length + Length) % Length;
	}
	currentFrame = static_cast<int32>(Frame);
	seek(static_cast<float>(static_cast<double>(currentFrame) + frameFraction));
}

void AQuarelAnimationManager::seek(float Frame)
{
	UQuarelData* Database = GetDatabase();
	if (!Database) return;
	ForEachTrack<FQuarelTransform>(transformIds, transformKeys, EQuarelEntityType::TransformEntity,
		[&](const TArray<FQuarelTransformKey>& Track, const TSharedPtr<FQuarelTransform>& Shared) {
			const FKeyPair Pair = FindKeyPair(Track, Frame);
			Shared->SetTransform(Interpolate(Track[Pair.A].Matrix, Track[Pair.B].Matrix, Track[Pair.B].Centre, Pair.T), true);
		});
	ForEachTrack<FQuarelMaterial>(materialIds, materialKeys, EQuarelEntityType::MaterialEntity,
		[&](const TArray<FQuarelMaterialKey>& Track, const TSharedPtr<FQuarelMaterial>& Shared) {
			const FKeyPair Pair = FindKeyPair(Track, Frame);
			UQuarelBasicMaterial* Current = Shared->GetBasicMaterial();
			const EBlendMode CurrentBlend = Current ? Current->GetBlendMode() : BLEND_Opaque;
			UQuarelBasicMaterial* Result = Interpolate(Track[Pair.A].Material, Track[Pair.B].Material, Shared, Pair.T);
			if (!Result) return;
			if (Result == Current && Result->GetBlendMode() == CurrentBlend)
				Shared->UpdateAttachedMaterials();
			else
				Shared->SetBasicMaterial(Result);
		});
	ForEachTrack<FQuarelLight>(
		lightIds, lightKeys, EQuarelEntityType::LightEntity, [&](const TArray<FQuarelLightKey>& Track, const TSharedPtr<FQuarelLight>& Shared) {
			const FKeyPair Pair = FindKeyPair(Track, Frame);
			Interpolate(Track[Pair.A].Light, Track[Pair.B].Light, Shared, Pair.T);
		});
	for (const FString& Guid : visibilityIds)
	{
		const TArray<FQuarelVisibilityKey>* Track = visibilityKeys.Find(Guid);
		if (Track && Track->Num() > 0) ApplyHidden(FindNode(Database, Guid), (*Track)[FindKeyPair(*Track, Frame).A].bHidden);
	}
}

void AQuarelAnimationManager::ApplyLastFrame()
{
	UQuarelData* Database = GetDatabase();
	if (!Database) return;
	ForEachTrack<FQuarelTransform>(transformIds, transformKeys, EQuarelEntityType::TransformEntity,
		[&](const TArray<FQuarelTransformKey>& Track, const TSharedPtr<FQuarelTransform>& Shared) {
			const FQuarelTransformKey& Last = Track.Last();
			Shared->SetTransform(Interpolate(Last.Matrix, Last.Matrix, Last.Centre, 1.0), true);
		});
	ForEachTrack<FQuarelMaterial>(materialIds, materialKeys, EQuarelEntityType::MaterialEntity,
		[&](const TArray<FQuarelMaterialKey>& Track, const TSharedPtr<FQuarelMaterial>& Shared) {
			UQuarelBasicMaterial* Last = Track.Last().Material;
			if (UQuarelBasicMaterial* Result = Interpolate(Last, Last, Shared, 1.0)) Shared->SetBasicMaterial(Result);
		});
	ForEachTrack<FQuarelLight>(
		lightIds, lightKeys, EQuarelEntityType::LightEntity, [&](const TArray<FQuarelLightKey>& Track, const TSharedPtr<FQuarelLight>& Shared) {
			Interpolate(Track.Last().Light, Track.Last().Light, Shared, 1.0);
		});
	for (const FString& Guid : visibilityIds)
	{
		const TArray<FQuarelVisibilityKey>* Track = visibilityKeys.Find(Guid);
		if (Track && Track->Num() > 0) ApplyHidden(FindNode(Database, Guid), Track->Last().bHidden);
	}
}

bool AQuarelAnimationManager::GetMatrixValueForTransformAtFrame(FString Guid, int32 Frame, FMatrix& Out)
{
	const TArray<FQuarelTransformKey>* Track = transformKeys.Find(Guid);
	if (!Track || Track->Num() == 0) return false;
	// Without a positive key range there is nothing to wrap by: the frame is used as given.
	// In 64 bits: a remainder below a first frame near 2^31 plus that frame leaves the int32 range.
	int64 Wrapped = Frame;
	if (lastFrame != 0)
	{
		Wrapped = static_cast<int64>(Frame) % lastFrame;
		if (Wrapped < firstFrame) Wrapped += firstFrame;
	}
	const FKeyPair Pair = FindKeyPair(*Track, static_cast<double>(Wrapped) + frameFraction);
	const FQuarelTransformKey& A = (*Track)[Pair.A];
	const FQuarelTransformKey& B = (*Track)[Pair.B];
	Out = Interpolate(A.Matrix, B.Matrix, B.Centre, Pair.T);
	return true;
}
