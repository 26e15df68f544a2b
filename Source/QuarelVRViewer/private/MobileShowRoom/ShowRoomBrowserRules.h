#pragma once

// The showroom browser's decisions that need no widget: how many grid
// columns a DPI scale gets, which cell a tile takes, and what level options
// a click on a package writes.

#include "CoreMinimal.h"
#include "Math/IntPoint.h"
#include "MobileShowRoom/QuarelShowRoomPackage.h"
#include "QuarelViewerEnums.h"

namespace ShowRoomBrowserRules
{
// Two columns when scale - 1.42222 or scale - 0.71 lies in (0, 0.5], in
// single precision; three otherwise.
int32 ColumnCount(float DPIScale);

// Column and row of grid slot Slot (from 0).
FIntPoint Cell(int32 Slot, int32 Columns);

// "-VRMobile", "-Mobile", "-ARMode" or "-Desktop"; the mini showroom always opens in mobile VR.
FString ModeSwitch(ENavigationMode NavMode, bool bMiniShowRoom);

// The scene file of Package below ShowRoomPath ("ShowRoom/"). False when the
// package names no scene, or a link with a double quote, which would end the
// quoted path in the level options.
bool ScenePath(const FString& ShowRoomPath, const FPackageData& Package, FString& OutPath);

// The largest size in pixels a preview is shown at: the popup's preview area
// (layout units) at the viewport's DPI scale, rounded up; 0 by 0 when the
// area is not known (previews then keep their size).
FIntPoint PreviewMaxSize(const FVector2D& PopupArea, float DPIScale);

// scene="<FilePath>" <NavModeArg>
FString LevelOptions(const FString& FilePath, const FString& NavModeArg);
}
