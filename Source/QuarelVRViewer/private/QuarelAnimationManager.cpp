#include "QuarelAnimationManager.h"

DEFINE_UCLASS(AQuarelAnimationManager)

namespace
{
// Inserts Key into the sorted track of Guid, replacing a key at its frame.
template <typename KeyType>
void InsertKey(TSet<FString>& Ids, TMap<FString, TArray<KeyType>>& Keys, const FString& Guid, const KeyType& Key)
{
	Ids.Add(Guid);
	TArray<KeyType>& Track = Keys.FindOrAdd(Guid);
	int32 At = 0;
	while (At < Track.Num() && Track[At].Frame < Key.Frame) ++At;
	if (At < Track.Num() && Track[At].Frame == Key.Frame) Track[At] = Key;
	else Track.Insert(Key, At);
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

void AQuarelAnimationManager::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
}

void AQuarelAnimationManager::Play(bool, bool, int32, int32, float) {}

void AQuarelAnimationManager::Stop() {}

void AQuarelAnimationManager::seek(float) {}

void AQuarelAnimationManager::ApplyLastFrame() {}

bool AQuarelAnimationManager::GetMatrixValueForTransformAtFrame(FString, int32, FMatrix&)
{
	return false;
}

FMatrix AQuarelAnimationManager::Interpolate(FMatrix A, FMatrix, FVector, double)
{
	return A;
}

UQuarelBasicMaterial* AQuarelAnimationManager::Interpolate(UQuarelBasicMaterial* A, UQuarelBasicMaterial*,
	TSharedPtr<FQuarelMaterial>, double)
{
	return A;
}

void AQuarelAnimationManager::Interpolate(ULightComponent*, ULightComponent*, TSharedPtr<FQuarelLight>, double) {}

void AQuarelAnimationManager::SetInterpolatedParent(UQuarelBasicMaterial*, UQuarelBasicMaterial*,
	UQuarelBasicMaterial*, double)
{
}
