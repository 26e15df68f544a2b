#pragma once

// Reads one package file of the showroom into a record: the package's
// display data, its scene file resource and its preview image resource.

#include "CoreMinimal.h"

struct FPackageResource
{
	FString ID;
	FString Link;
	FString Type;
	FString Version;
};

struct FPackageData
{
	FString Title;
	FString ID;
	FString Description;
	FString Publisher;
	FString Date;
	FString ImageID;
	FString Version;
	TArray<FString> Tags;
	int32 Likes = 0;
	int32 Downloads = 0;
	TArray<FString> ResourcesID;
	FPackageResource SceneResource;
	FPackageResource ImageResource;
};

class QuarelShowRoomPackage
{
public:
	QuarelShowRoomPackage() = default;
	~QuarelShowRoomPackage() = default;

	FString GetData(FString Path);
	// Text that is not a JSON object gives a default record. A resource link
	// that would leave the data directory reads as empty.
	FPackageData ReadPackage(FString Text);

	// The package file of Id: ShowRoomPath (the data directory and "/", or
	// empty) + "Shared Packages/" + Id + "/" + Id + ".json"; empty (no file)
	// for an id that would leave the data directory.
	static FString PackageFilePath(const FString& ShowRoomPath, const FString& Id);
};
