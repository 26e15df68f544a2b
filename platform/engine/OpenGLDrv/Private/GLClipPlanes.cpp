/*
 * Reads clip plane slots from the world's instance of a material parameter collection and returns
 * the usable ones as plane equations, packed without gaps, so an index is not a slot number.
 */
#include "GLClipPlanes.h"

#include "Materials/MaterialParameterCollection.h"
#include "Materials/MaterialParameterCollectionInstance.h"
#include "UObject/UObjectGlobals.h"
#include "World/World.h"

namespace GLClipPlanes
{
TArray<FVector4> FromCollection(const UWorld& World)
{
	TArray<FVector4> Planes;
	auto* Collection = Cast<UMaterialParameterCollection>(
		StaticLoadObject(UMaterialParameterCollection::StaticClass(), nullptr, TEXT("/Game/Material/GeneralMatParams.GeneralMatParams")));
	// The instance is the world's, made at its first use as the engine does.
	const UMaterialParameterCollectionInstance* Values =
		Collection ? UMaterialParameterCollectionInstance::FindOrCreate(const_cast<UWorld*>(&World), Collection) : nullptr;
	// Without the collection or its instance nothing is clipped.
	if (!Values) return Planes;
	for (int32 Slot = 0; Slot < NumSlots; ++Slot)
	{
		const FString Number = FString::FromInt(Slot);
		float Enable = 1.0f;
		FLinearColor Position;
		FLinearColor Direction;
		// A slot counts only when its scalar exists and is exactly 0.
		if (!Values->GetScalarParameterValue(FName(FString(TEXT("EnableClipPlane")) + Number), Enable) || Enable != 0.0f) continue;
		if (!Values->GetVectorParameterValue(FName(FString(TEXT("PlanePosition")) + Number), Position)) continue;
		if (!Values->GetVectorParameterValue(FName(FString(TEXT("PlaneDirection")) + Number), Direction)) continue;
		FVector Normal(Direction.R, Direction.G, Direction.B);
		const float Size = Normal.Size();
		// Written as a negation so that NaN is skipped too.
		if (!(Size > 0.0f) || !FMath::IsFinite(Size)) continue;
		Normal = Normal / Size;
		// Direction (0,0,2) at height 50 gives (0,0,-1,-50): a point at height 40 is cut, as -40 >
		// -50.
		const FVector At(Position.R, Position.G, Position.B);
		// Cut behind: where dot(-normal, p) > -dot(normal, position).
		Planes.Add(FVector4(-Normal.X, -Normal.Y, -Normal.Z, -FVector::DotProduct(Normal, At)));
	}
	return Planes;
}
}
