/*
 * Keeps the scene's records by GUID, together with the base materials and a texture cache, both by
 * name. AddEntity stores a record, whose position in Entities serves as its record number, and
 * logs the registration. The reverse look-up from object to GUID is filled from that log only when
 * GetQuarelGuid is called. If a GUID is registered again, the new record takes over the position,
 * while the earlier object still finds its GUID through EarlierGuids. GUIDs read from files are
 * looked up by their bytes where possible, without building an engine string.
 */
#include "QuarelData.h"

#include "Materials/MaterialInterface.h"
#include "Textures/Texture.h"
#include "UObject/ConstructorHelpers.h"

#include <algorithm>

DEFINE_UCLASS(UQuarelData)
DEFINE_UFUNCTION(UQuarelData, GetTexture)

namespace
{
// The base materials and their clipping variants, in loading order.
const TCHAR* const BaseMaterialAssets[] = {
	TEXT("Material'/Game/Material/Emitter.Emitter'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/Emitter_Clipping.Emitter_Clipping'"),
	TEXT("Material'/Game/Material/Default.Default'"),
	TEXT("MaterialInstanceConstant'/Game/Material/DefaultTranslucent.DefaultTranslucent'"),
	TEXT("Material'/Game/Material/GeneralMaterial.GeneralMaterial'"),
	TEXT("MaterialInstanceConstant'/Game/Material/GeneralMaterialTranslucent.GeneralMaterialTranslucent'"),
	TEXT("Material'/Game/Material/Glass.Glass'"),
	TEXT("Material'/Game/Material/Mirror.Mirror'"),
	TEXT("MaterialInstanceConstant'/Game/Material/MirrorTranslucent.MirrorTranslucent'"),
	TEXT("Material'/Game/Material/Subsurface.Subsurface'"),
	TEXT("Material'/Game/Material/Water.Water'"),
	TEXT("Material'/Game/Material/MaskMaterial.MaskMaterial'"),
	TEXT("Material'/Game/Material/LightMapMaterial.LightMapMaterial'"),
	TEXT("MaterialInstanceConstant'/Game/Material/LightMapMaterialTranslucent.LightMapMaterialTranslucent'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/Default_Clipping.Default_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/DefaultTranslucent_Clipping.DefaultTranslucent_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/GeneralMaterial_Clipping.GeneralMaterial_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/GeneralMaterialTranslucent_Clipping.GeneralMaterialTranslucent_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/LightMapMaterial_Clipping.LightMapMaterial_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/LightMapMaterialTranslucent_Clipping.LightMapMaterialTranslucent_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/Glass_Clipping.Glass_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/MaskMaterial_Clipping.MaskMaterial_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/Mirror_Clipping.Mirror_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/MirrorTranslucent_Clipping.MirrorTranslucent_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/Subsurface_Clipping.Subsurface_Clipping'"),
	TEXT("MaterialInstanceConstant'/Game/Material/ClippingMaterials/Water_Clipping.Water_Clipping'"),
};
}

// Object finders may only be used while a constructor runs, so the materials have to be loaded
// here.
UQuarelData::UQuarelData()
{
	for (const TCHAR* Asset : BaseMaterialAssets)
	{
		// A material the content lacks is left out; look-ups of its key give null.
		ConstructorHelpers::FObjectFinder<UMaterialInterface> Finder(Asset);
		if (!Finder.Succeeded()) continue;
		// The key is the asset's short name, so the clipping variant of Glass is found as
		// "Glass_Clipping".
		Materials.Add(Finder.Object->GetName(), Finder.Object);
		UnrealMaterialsData.Add(Finder.Object);
	}
}

void UQuarelData::BeginDestroy()
{
	// Textures are made in the transient package, which never ends: without
	// this they would outlive the level, failed loads included, one level
	// after another.
	for (UTexture* Texture : Textures)
	{
		// Entries that are null or already marked are skipped.
		if (IsValid(Texture)) Texture->MarkPendingKill();
	}
	Textures.Reset();
	TextureCache.Reset();
	Super::BeginDestroy();
}

FQuarelEntity& UQuarelData::AddBasicEntity(TSharedPtr<IQuarelObject> Object, EQuarelEntityType::Type Type, const FString& Guid)
{
	// Copies the GUID, since the overload it calls consumes the string it is given.
	return AddBasicEntity(std::move(Object), Type, FString(Guid));
}

FQuarelEntity& UQuarelData::AddUObjectEntity(UObject* Object, EQuarelEntityType::Type Type, const FString& Guid)
{
	return AddUObjectEntity(Object, Type, FString(Guid));
}

FQuarelEntity& UQuarelData::AddBasicEntity(TSharedPtr<IQuarelObject> Object, EQuarelEntityType::Type Type, FString&& Guid, int32* OutRecord)
{
	FQuarelEntity Entity(Object, Type);
	Entity.SetGuid(std::move(Guid));
	// This entry is independent of the record: a later object with the same GUID replaces the
	// record but leaves this list alone.
	BasicEntityData.Add(Object);
	return AddEntity(std::move(Entity), Object.Get(), OutRecord);
}

FQuarelEntity& UQuarelData::AddUObjectEntity(UObject* Object, EQuarelEntityType::Type Type, FString&& Guid, int32* OutRecord)
{
	FQuarelEntity Entity(Object, Type);
	Entity.SetGuid(std::move(Guid));
	UObjectEntityData.Add(Object);
	return AddEntity(std::move(Entity), Object, OutRecord);
}

void UQuarelData::ReserveEntities(int32 NumShared, int32 NumEngine)
{
	// A negative count makes the whole call do nothing. Otherwise the room is added to what is
	// already stored: 1000 shared and 200 engine objects reserve 1200 more records but only 1000
	// and 200 more object entries.
	if (NumShared < 0 || NumEngine < 0) return;
	Entities.Reserve(Entities.Num() + NumShared + NumEngine);
	RecordKeys.Reserve(RecordKeys.Num() + NumShared + NumEngine);
	Registrations.Reserve(Registrations.Num() + NumShared + NumEngine);
	BasicEntityData.Reserve(BasicEntityData.Num() + NumShared);
	UObjectEntityData.Reserve(UObjectEntityData.Num() + NumEngine);
}

FQuarelEntity& UQuarelData::AddEntity(FQuarelEntity&& Entity, const void* Key, int32* OutRecord)
{
	const bool bIsUObject = Entity.IsUObject();
	// Computed once and used for both the search and the insertion.
	const uint32 Hash = GetTypeHash(Entity.Guid);
	const FSetElementId Existing = Entities.FindIdHashed(Hash, Entity.Guid);
	int32 Takeover = INDEX_NONE;
	if (Existing.IsValidId())
	{
		// The earlier object keeps its GUID as it was spelt.
		const FQuarelEntity& Earlier = Entities[Existing];
		// Must happen before AddHashed and the RecordKeys update, which overwrite the earlier
		// record and its key at this position.
		Takeover = Takeovers.Add({RecordKeys[Existing.AsInteger()], Earlier.IsUObject(), EarlierGuids.Add(Earlier.Guid)});
	}
	const FSetElementId Id = Entities.AddHashed(Hash, std::move(Entity));
	const int32 Position = Id.AsInteger();
	if (OutRecord) *OutRecord = Position;
	// A new GUID gets the next free position, so RecordKeys grows in step with Entities. A
	// repeated GUID returns its old position, and only the key there is exchanged.
	if (Position == RecordKeys.Num())
		RecordKeys.Add(Key);
	else
		RecordKeys[Position] = Key;
	// A null object gets a record (whose accessors give null) but no reverse entry.
	Registrations.Add({Key, Position, bIsUObject, Takeover});
	return Entities[Id];
}

FQuarelEntity* UQuarelData::GetQuarelEntity(const FString& Guid)
{
	return Entities.Find(Guid);
}

int32 UQuarelData::GetQuarelEntityIndex(const FString& Guid) const
{
	// An unknown GUID gives INDEX_NONE, which GetQuarelEntityAt answers with null.
	return Entities.FindId(Guid).AsInteger();
}

namespace
{
// The length of a file GUID as engine text, which ends at a NUL.
int32 FileGuidLength(const std::string& Guid)
{
	// Without a NUL, find returns the largest size_t and the minimum is the full size: "abc" gives
	// 3, while four bytes with a NUL in third place give 2.
	return static_cast<int32>(std::min(Guid.find('\0'), Guid.size()));
}

bool IsAscii(const char* Text, int32 Length)
{
	// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
	// as ASCII.
	return std::all_of(Text, Text + Length, [](char Byte) { return static_cast<unsigned char>(Byte) < 0x80; });
}
}

int32 UQuarelData::GetQuarelEntityIndexOfFileGuid(const std::string& Guid) const
{
	const int32 Length = FileGuidLength(Guid);
	const char* Text = Guid.data();
	// Other text takes the slower way through an engine string. c_str ends at the first NUL too,
	// so both ways agree on the length.
	if (!IsAscii(Text, Length)) return GetQuarelEntityIndex(FString(Guid.c_str()));
	// Relies on the ASCII hash being equal to GetTypeHash of the same text as FString, the hash
	// under which AddEntity stored the record. If either changes alone, existing GUIDs are no
	// longer found.
	return Entities
		.FindIdByHash(GetTypeHashOfAsciiText(Text, Length), [Text, Length](const FString& Stored) { return EqualsAsciiText(Stored, Text, Length); })
		.AsInteger();
}

// Tests a guessed record number without hashing. For a GUID that is not ASCII the answer is false
// even if the record holds it, so false calls for a full look-up and does not mean the GUID is
// absent.
bool UQuarelData::HasFileGuidAt(int32 Record, const std::string& Guid) const
{
	if (Record < 0 || Record >= Entities.Num()) return false;
	const int32 Length = FileGuidLength(Guid);
	const char* Text = Guid.data();
	return IsAscii(Text, Length) && EqualsAsciiText(Entities[FSetElementId::FromInteger(Record)].Guid, Text, Length);
}

void UQuarelData::PrefetchFileGuid(const std::string& Guid) const
{
	// The ASCII hash: for other text it only fetches something useless.
	Entities.PrefetchHashed(GetTypeHashOfAsciiText(Guid.data(), FileGuidLength(Guid)));
}

FQuarelEntity* UQuarelData::GetQuarelEntityAt(int32 Record)
{
	if (Record < 0 || Record >= Entities.Num()) return nullptr;
	return &Entities[FSetElementId::FromInteger(Record)];
}

FString UQuarelData::GuidAt(const int32* Position) const
{
	if (!Position) return FString();
	// Zero is a valid position, so earlier GUIDs are encoded from -1 downwards: -1 means
	// EarlierGuids[0] and -3 means EarlierGuids[2]. A null pointer, for an object without an
	// entry, gives an empty string.
	return *Position >= 0 ? Entities[FSetElementId::FromInteger(*Position)].Guid : EarlierGuids[-1 - *Position];
}

void UQuarelData::CatchUpReverseLookUps() const
{
	// The counter persists between calls, so each registration is handled once and in order.
	// Registering objects therefore costs no map insertions until someone asks for a GUID.
	for (; RegistrationsInLookUps < Registrations.Num(); ++RegistrationsInLookUps)
	{
		const FRegistration& Registration = Registrations[RegistrationsInLookUps];
		if (Registration.Takeover != INDEX_NONE)
		{
			const FTakeover& Takeover = Takeovers[Registration.Takeover];
			void* EarlierKey = const_cast<void*>(Takeover.EarlierKey);
			int32* EarlierEntry = Takeover.bEarlierIsUObject ? UObjectGuids.Find(static_cast<UObject*>(EarlierKey))
															 : BasicObjectGuids.Find(static_cast<IQuarelObject*>(EarlierKey));
			// Say A holds position 3 and B takes its GUID: A's entry changes from 3 to -1, if its
			// GUID is the first one saved, and B gets 3. An entry that no longer equals the
			// position belongs to an object since registered under another GUID and is left alone.
			// This runs before the new key is added, so an object registered twice under one GUID
			// ends with the live position.
			if (EarlierEntry && *EarlierEntry == Registration.Position) *EarlierEntry = -1 - Takeover.EarlierGuid;
		}
		// Casting back from void is valid only to the pointer type that went in, which is why
		// bIsUObject is logged with each key.
		void* Key = const_cast<void*>(Registration.Key);
		if (!Key) continue;
		if (Registration.bIsUObject)
			UObjectGuids.Add(static_cast<UObject*>(Key), Registration.Position);
		else
			BasicObjectGuids.Add(static_cast<IQuarelObject*>(Key), Registration.Position);
	}
}

FString UQuarelData::GetQuarelGuid(UObject* Object) const
{
	// Has to come first, or objects registered since the last query would be missing. An object
	// registered under several GUIDs yields the latest.
	CatchUpReverseLookUps();
	return GuidAt(UObjectGuids.Find(Object));
}

FString UQuarelData::GetQuarelGuid(IQuarelObject* Object) const
{
	CatchUpReverseLookUps();
	return GuidAt(BasicObjectGuids.Find(Object));
}

UMaterialInterface* UQuarelData::GetUnrealMaterial(const FString& Name) const
{
	return Materials.FindRef(Name);
}

UTexture* UQuarelData::GetTexture(const FString& Name)
{
	// Only reads the cache: an unknown name gives null and loads nothing.
	return TextureCache.FindRef(Name);
}
