/*
 * Builds skeletal meshes and animation sequences from manifest entries. Two factories are
 * registered during static initialisation; the manifest calls them with the package and name for
 * the new object, and they read their settings from the entry's JSON. Values that are absent or
 * malformed leave the defaults in place, so an object is made all the same.
 */
#include "Animation/SkeletalMesh.h"

#include "Content/ContentManifest.h"
#include "Rendering/ContentAssetProperties.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(USkeletalMesh)
DEFINE_UCLASS(UAnimationAsset)
DEFINE_UCLASS(UAnimSequence)

namespace
{
UObject* MakeSkeletalMesh(const FContentAsset& Asset, UObject* Package, FName Name)
{
	USkeletalMesh* Mesh = NewObject<USkeletalMesh>(Package, Name, RF_Public);
	const nlohmann::json& Properties = Asset.GetProperties();
	const nlohmann::json* Bounds = StandIn::GetAssetObject(Properties, "bounds");
	// Gives null both when there are no bounds and when the key is absent. The pointer refers into
	// the asset's own JSON, so nothing is copied.
	auto Field = [Bounds](const char* Key) -> const nlohmann::json* {
		if (!Bounds) return nullptr;
		const auto It = Bounds->find(Key);
		return It != Bounds->end() ? &*It : nullptr;
	};
	const nlohmann::json* Origin = Field("origin");
	const nlohmann::json* Extent = Field("extent");
	// The size is checked before the elements are read, and get<float> below would throw on a
	// value that is no number.
	auto IsVector = [](const nlohmann::json* Value) {
		return Value && Value->is_array() && Value->size() == 3 && (*Value)[0].is_number() && (*Value)[1].is_number() && (*Value)[2].is_number();
	};
	if (IsVector(Origin) && IsVector(Extent))
	{
		const FVector Centre((*Origin)[0].get<float>(), (*Origin)[1].get<float>(), (*Origin)[2].get<float>());
		// Extents are half sizes. Their absolute value keeps Min at or below Max: origin 0 with
		// extent -5 gives -5 to 5.
		const FVector Half(FMath::Abs((*Extent)[0].get<float>()), FMath::Abs((*Extent)[1].get<float>()), FMath::Abs((*Extent)[2].get<float>()));
		Mesh->LocalBounds = FBox(Centre - Half, Centre + Half);
	}
	return Mesh;
}

UObject* MakeAnimSequence(const FContentAsset& Asset, UObject* Package, FName Name)
{
	UAnimSequence* Sequence = NewObject<UAnimSequence>(Package, Name, RF_Public);
	const nlohmann::json& Properties = Asset.GetProperties();
	// A negative length becomes 0.
	Sequence->SequenceLength = FMath::Max(StandIn::GetAssetFloat(Properties, "length", 0.0f), 0.0f);
	const FString MeshPath = StandIn::GetAssetString(Properties, "skeletalMesh");
	// This load can run the mesh factory while the sequence is being made. If it fails, the
	// sequence is kept with a null mesh.
	if (!MeshPath.IsEmpty()) Sequence->SkeletalMesh = LoadObject<USkeletalMesh>(nullptr, *MeshPath);
	return Sequence;
}

struct FRegisterSkeletalFactories
{
	FRegisterSkeletalFactories()
	{
		FContentManifest::Get().RegisterFactory(TEXT("SkeletalMesh"), &MakeSkeletalMesh);
		FContentManifest::Get().RegisterFactory(TEXT("AnimSequence"), &MakeAnimSequence);
	}
} RegisterSkeletalFactories;
}
