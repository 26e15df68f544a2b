#pragma once

// The scene database: every scene object of the level by the GUID the scene
// file gives it, the base-material library and the texture cache. Nothing is
// ever removed; it all ends with the level, the textures made at run time
// with it.

#include "CoreMinimal.h"
#include "QuarelEntity.h"
#include "QuarelLoadReport.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Object.h"

#include <string>

class UMaterialInterface;
class UTexture;
class UTexture2D;
class UTextureLightProfile;

UCLASS()
class UQuarelData : public UObject
{
	GENERATED_BODY(UQuarelData, UObject)

public:
	// Loads the base-material library, so it must run inside the owner's
	// construction (the constructor-time finder works only there).
	UQuarelData();
	void BeginDestroy() override;

	// Registration: a GUID registered again (in any letter case) refers to
	// the later object from then on; the earlier one stays alive and its
	// reverse look-up still answers. The reference is valid until the next
	// registration.
	FQuarelEntity& AddBasicEntity(TSharedPtr<IQuarelObject> Object, EQuarelEntityType::Type Type, const FString& Guid);
	FQuarelEntity& AddUObjectEntity(UObject* Object, EQuarelEntityType::Type Type, const FString& Guid);
	// Room for that many more registrations of shared and of engine objects,
	// so that a large scene's registry is sized once.
	void ReserveEntities(int32 NumShared, int32 NumEngine);
	// The same, keeping the GUID text handed in; OutRecord (when given)
	// receives the record's place (see GetQuarelEntityIndex).
	FQuarelEntity& AddBasicEntity(TSharedPtr<IQuarelObject> Object, EQuarelEntityType::Type Type, FString&& Guid, int32* OutRecord = nullptr);
	FQuarelEntity& AddUObjectEntity(UObject* Object, EQuarelEntityType::Type Type, FString&& Guid, int32* OutRecord = nullptr);

	// Grows with every registration: what a GUID was found to name holds while it stands.
	int32 GetNumRegistrations() const { return Registrations.Num(); }
	// Null for an unknown GUID; the pointer is valid until the next registration.
	FQuarelEntity* GetQuarelEntity(const FString& Guid);
	// The place of the GUID's record, the same for the GUID in any letter case
	// for as long as the level lives (a later registration takes the record
	// over in place); INDEX_NONE for an unknown GUID.
	int32 GetQuarelEntityIndex(const FString& Guid) const;
	// The same for a GUID as the scene file spells it (UTF-8, up to a NUL).
	int32 GetQuarelEntityIndexOfFileGuid(const std::string& Guid) const;
	// Whether the record at that place is the one GetQuarelEntityIndexOfFileGuid
	// gives for the GUID: a check of a guessed place without a hash look-up.
	// False for a place with no record and for a GUID that is not ASCII.
	bool HasFileGuidAt(int32 Record, const std::string& Guid) const;
	// Starts fetching the memory that looking up or registering this GUID
	// reads first: a large scene's registry is far larger than the caches,
	// so its reader asks a few GUIDs ahead of their use.
	void PrefetchFileGuid(const std::string& Guid) const;
	// The record at a place GetQuarelEntityIndex gave (a GUID looked up once
	// can be used several times); null for INDEX_NONE.
	FQuarelEntity* GetQuarelEntityAt(int32 Record);
	// Empty for an object that was never registered.
	FString GetQuarelGuid(UObject* Object) const;
	FString GetQuarelGuid(IQuarelObject* Object) const;

	// A base material by object name ("Default", "GeneralMaterial_Clipping", ...), or null.
	UMaterialInterface* GetUnrealMaterial(const FString& Name) const;
	// Engine materials kept referenced for the level; callers append to it.
	TArray<UMaterialInterface*>& GetUnrealMaterialsData() { return UnrealMaterialsData; }

	// The texture cached under a file path (or a cube's first face path), or null.
	UFUNCTION(BlueprintCallable)
	UTexture* GetTexture(const FString& Name);

	// Run-time textures from JPEG and PNG files, mip chains and cube maps.
	UTexture2D* LoadTextureFromFile(const FString& ImagePath, bool bLinear, bool bPreserveCoverage);
	template <typename ChannelType>
	void GenerateTextureMipmaps(UTexture2D* MipTexture, bool bPreserveCoverage);
	FString LoadTextureCube(TArray<FString> FacePaths, bool bSRGB);
	// A light profile from an IES LM-63 file, kept and cached under its path; null on failure.
	UTextureLightProfile* LoadIESLight(const FString& Path);

	// What the scene load could not take (the reader fills it).
	FQuarelLoadReport& GetLoadReport() { return LoadReport; }
	const FQuarelLoadReport& GetLoadReport() const { return LoadReport; }

private:
	FQuarelLoadReport LoadReport;
	// Every engine object ever registered, in registration order.
	UPROPERTY()
	TArray<UObject*> UObjectEntityData;
	// The owning references of every shared object ever registered.
	TArray<TSharedPtr<IQuarelObject>> BasicEntityData;
	// The records keyed by their own GUID (each GUID is stored once); keys
	// compare without regard to letter case.
	struct FGuidKeyFuncs : BaseKeyFuncs<FQuarelEntity, FString>
	{
		static const FString& GetSetKey(const FQuarelEntity& Entity) { return Entity.Guid; }
	};
	TSet<FQuarelEntity, FGuidKeyFuncs> Entities;
	// Reverse look-ups: the position of the object's record in Entities, or
	// for an object whose GUID a later registration took over, -1 - the
	// index of its GUID in EarlierGuids. Built from the registrations in
	// order when first asked (a load registers much and asks nothing), so
	// that registering touches no table but that of the GUIDs.
	mutable TMap<IQuarelObject*, int32> BasicObjectGuids;
	mutable TMap<UObject*, int32> UObjectGuids;
	TArray<FString> EarlierGuids;
	// Per record position: the object its reverse entry is keyed by.
	TArray<const void*> RecordKeys;
	struct FTakeover
	{
		const void* EarlierKey;
		bool bEarlierIsUObject;
		int32 EarlierGuid;
	};
	struct FRegistration
	{
		const void* Key;
		int32 Position;
		bool bIsUObject;
		// Into Takeovers when the GUID was registered before.
		int32 Takeover;
	};
	TArray<FRegistration> Registrations;
	TArray<FTakeover> Takeovers;
	mutable int32 RegistrationsInLookUps = 0;
	void CatchUpReverseLookUps() const;
	FQuarelEntity& AddEntity(FQuarelEntity&& Entity, const void* Key, int32* OutRecord);
	FString GuidAt(const int32* Position) const;
	// The base-material library by asset object name.
	UPROPERTY()
	TMap<FString, UMaterialInterface*> Materials;
	UPROPERTY()
	TArray<UMaterialInterface*> UnrealMaterialsData;
	// Every texture made at run time.
	UPROPERTY()
	TArray<UTexture*> Textures;
	// File path (or first cube face) to texture.
	TMap<FString, UTexture*> TextureCache;
};
