/*
 * Turns the JSON text of a package file into an FPackageData. ReadPackage copies the fields of the
 * "Package" object first, because the walk over "Resources" needs its ImageID to pick out the
 * preview image. Ids and links that become part of a path have to pass
 * ShowRoomFiles::IsContainedPath.
 */
#include "MobileShowRoom/QuarelShowRoomPackage.h"

#include "MobileShowRoom/ShowRoomFiles.h"
#include "MobileShowRoom/ShowRoomJson.h"

#include <cmath>
#include <limits>

namespace
{
// Toward zero, clamped to int32; NaN is 0.
int32 ToCounter(double Value)
{
	if (std::isnan(Value)) return 0;
	const double Truncated = std::trunc(Value);
	// Casting a double outside the int32 range is undefined, so the limits are checked before the
	// cast: 3e9 gives 2147483647, and -2.7 gives -2.
	if (Truncated >= static_cast<double>(std::numeric_limits<int32>::max())) return std::numeric_limits<int32>::max();
	if (Truncated <= static_cast<double>(std::numeric_limits<int32>::min())) return std::numeric_limits<int32>::min();
	return static_cast<int32>(Truncated);
}

// "GUID" is read only when "ID" is missing or empty.
FString IdOf(const FJsonObject& Object)
{
	const FString Id = Object.GetStringField(TEXT("ID"));
	return Id.IsEmpty() ? Object.GetStringField(TEXT("GUID")) : Id;
}

FPackageResource ReadResource(const FJsonObject& Object)
{
	FPackageResource Resource;
	Resource.ID = IdOf(Object);
	Resource.Type = Object.GetStringField(TEXT("Type"));
	Resource.Version = Object.GetStringField(TEXT("Version"));
	const FString Link = Object.GetStringField(TEXT("Link"));
	if (ShowRoomFiles::IsContainedPath(Link)) Resource.Link = Link;
	return Resource;
}
}

FString QuarelShowRoomPackage::GetData(FString Path)
{
	return ShowRoomFiles::ReadText(Path);
}

FPackageData QuarelShowRoomPackage::ReadPackage(FString Text)
{
	FPackageData Data;
	const TSharedPtr<FJsonObject> Root = ShowRoomFiles::ParseObject(Text);
	if (!Root) return Data;
	const TSharedPtr<FJsonObject>& Package = Root->GetObjectField(TEXT("Package"));
	Data.ID = IdOf(*Package);
	Data.Title = Package->GetStringField(TEXT("Title"));
	Data.Description = Package->GetStringField(TEXT("Description"));
	Data.Publisher = Package->GetStringField(TEXT("Publisher"));
	Data.Date = Package->GetStringField(TEXT("_Date"));
	Data.ImageID = Package->GetStringField(TEXT("ImageID"));
	Data.Version = Package->GetStringField(TEXT("Version"));
	Data.Likes = ToCounter(Package->GetNumberField(TEXT("Likes")));
	Data.Downloads = ToCounter(Package->GetNumberField(TEXT("Downloads")));
	Data.Tags = ShowRoomJson::StringList(*Package, TEXT("Tags"));
	Data.ResourcesID = ShowRoomJson::StringList(*Package, TEXT("ResourcesID"));

	for (const TSharedPtr<FJsonValue>& Element : Root->GetArrayField(TEXT("Resources")))
	{
		const FJsonObject& Resource = *(Element ? Element->AsObject() : FJsonValueNull().AsObject());
		const FString Type = Resource.GetStringField(TEXT("Type"));
		// The type is compared with case. The loop does not stop at a match, so the last scene
		// resource in the list wins, and a scene is never taken as the image.
		if (Type.Equals(TEXT("vrqel")) || Type.Equals(TEXT("vrzel")))
		{
			Data.SceneResource = ReadResource(Resource);
		}
		else if (Data.ImageID.Equals(Resource.GetStringField(TEXT("ID"))) || Data.ImageID.Equals(Resource.GetStringField(TEXT("GUID"))))
		{
			Data.ImageResource = ReadResource(Resource);
		}
	}
	return Data;
}

// With "data/" and the id "a1" this gives "data/Shared Packages/a1/a1.json". The id names both
// folder and file.
FString QuarelShowRoomPackage::PackageFilePath(const FString& ShowRoomPath, const FString& Id)
{
	if (!ShowRoomFiles::IsContainedPath(Id)) return FString();
	return ShowRoomPath + TEXT("Shared Packages/") + Id + TEXT("/") + Id + TEXT(".json");
}
