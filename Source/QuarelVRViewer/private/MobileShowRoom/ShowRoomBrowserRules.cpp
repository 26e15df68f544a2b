/*
 * Pure functions that turn a DPI scale, a slot, a navigation mode or a package record into layout
 * numbers and option text; they share no state. The path from ScenePath and the switch from
 * ModeSwitch have the form of the two arguments that LevelOptions joins.
 */
#include "MobileShowRoom/ShowRoomBrowserRules.h"

#include <cmath>

namespace ShowRoomBrowserRules
{
int32 ColumnCount(float DPIScale)
{
	// Scale 1.0 gives -0.42 and 0.29, so two columns; 1.3 gives -0.12 and 0.59, so three; 2.0
	// gives 0.58 and 1.29, so three.
	const float AboveLarge = DPIScale - 1.42222f;
	const float AboveSmall = DPIScale - 0.71f;
	const bool bTwo = (AboveLarge > 0.0f && AboveLarge <= 0.5f) || (AboveSmall > 0.0f && AboveSmall <= 0.5f);
	return bTwo ? 2 : 3;
}

FIntPoint Cell(int32 Slot, int32 Columns)
{
	// Slots fill row by row: slot 5 of 3 columns is column 2, row 1. Columns must not be 0.
	return FIntPoint(Slot % Columns, Slot / Columns);
}

FString ModeSwitch(ENavigationMode NavMode, bool bMiniShowRoom)
{
	if (bMiniShowRoom) return TEXT("-VRMobile");
	switch (NavMode)
	{
	case ENavigationMode::eVRMobile:
		return TEXT("-VRMobile");
	case ENavigationMode::eMobile:
		return TEXT("-Mobile");
	case ENavigationMode::eAR:
		return TEXT("-ARMode");
	default:
		return TEXT("-Desktop");
	}
}

FIntPoint PreviewMaxSize(const FVector2D& PopupArea, float DPIScale)
{
	if (PopupArea.X <= 0.0f || PopupArea.Y <= 0.0f) return FIntPoint(0, 0);
	// A scale below 1 counts as 1.
	const float Scale = DPIScale > 1.0f ? DPIScale : 1.0f;
	return FIntPoint(static_cast<int32>(std::ceil(PopupArea.X * Scale)), static_cast<int32>(std::ceil(PopupArea.Y * Scale)));
}

bool ScenePath(const FString& ShowRoomPath, const FPackageData& Package, FString& OutPath)
{
	const FString& Link = Package.SceneResource.Link;
	int32 Quote = INDEX_NONE;
	// OutPath is left as it was when the result is false.
	if (Link.IsEmpty() || Link.FindChar(TEXT('"'), Quote)) return false;
	OutPath = ShowRoomPath + Link;
	return true;
}

FString LevelOptions(const FString& FilePath, const FString& NavModeArg)
{
	return FString(TEXT("scene=\"")) + FilePath + TEXT("\" ") + NavModeArg;
}
}
