// The showroom's road from the data directory to an open scene, headless:
//   quarel_showroom_demo [DPI scale]   (run where "ShowRoom" is)
// Lists the first catalog's packages as the browser lays out its tiles (the
// plus tile first), clicks the first package in mobile 3D, and opens the
// viewer's level with the options that click writes.
#include "MobileShowRoom/QuarelMobShowRoomCatalog.h"
#include "MobileShowRoom/QuarelShowRoomPackage.h"
#include "MobileShowRoom/ShowRoomBrowserRules.h"
#include "QuarelSceneSummary.h"
#include "QuarelViewerGameState.h"
#include "World/Engine.h"
#include "World/World.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void Print(const FString& Text)
{
	std::printf("%s\n", TCHAR_TO_UTF8(*Text));
}

UWorld* OpenBasicLevel(const FString& Options)
{
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	FString Url(TEXT("/Game/Maps/BasicLevel"));
	if (!Options.IsEmpty()) Url += FString(TEXT("?")) + Options;
	if (!GEngine->LoadMap(FURL(Url), Error)) Print(FString(TEXT("cannot open the level: ")) + Error);
	return GEngine->GetGameWorld();
}
}

int main(int ArgC, char** ArgV)
{
	const float DPIScale = ArgC > 1 ? std::strtof(ArgV[1], nullptr) : 1.0f;
	UWorld* World = OpenBasicLevel(FString());
	AQuarelViewerGameState* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (!GameState)
	{
		Print(TEXT("no viewer game state"));
		return 1;
	}

	QuarelMobShowRoomCatalog Store;
	Store.GameState = GameState;
	const TArray<FShowRoomCatalog> Catalogs = Store.GetCatalogs();
	if (Catalogs.Num() == 0)
	{
		Print(TEXT("no catalogs under ShowRoom"));
		return 1;
	}
	const FString ShowRoomPath = GameState->GetDataDirectory() + TEXT("/");
	const FShowRoomCatalog& Active = Catalogs[0];
	Print(FString::Printf(TEXT("catalog \"%s\" (%s): %d packages"), *Active.Title, *Active.GUID, Active.Packages.Num()));

	const int32 Columns = ShowRoomBrowserRules::ColumnCount(DPIScale);
	Print(FString::Printf(TEXT("DPI scale %.2f, columns: %d"), DPIScale, Columns));
	Print(TEXT("tile (0, 0): Add 3D Model"));
	TArray<FPackageData> Packages;
	for (const FString& Id : Active.Packages)
	{
		QuarelShowRoomPackage Reader;
		Packages.Add(Reader.ReadPackage(Reader.GetData(QuarelShowRoomPackage::PackageFilePath(GameState->GetDataDirectory(), Id))));
		const FIntPoint Cell = ShowRoomBrowserRules::Cell(Packages.Num(), Columns);
		Print(FString::Printf(TEXT("tile (%d, %d): %s [%s], preview %s"), Cell.X, Cell.Y, *Packages.Last().Title, *Packages.Last().ID,
			*Packages.Last().ImageResource.Link));
	}

	FString ScenePath;
	if (Packages.Num() == 0 || !ShowRoomBrowserRules::ScenePath(ShowRoomPath, Packages[0], ScenePath))
	{
		Print(TEXT("the first package names no scene"));
		return 1;
	}
	const FString Options = ShowRoomBrowserRules::LevelOptions(ScenePath, ShowRoomBrowserRules::ModeSwitch(ENavigationMode::eMobile, false));
	Print(FString(TEXT("click on ")) + Packages[0].Title + TEXT(": level options: ") + Options);
	GameState->LoadLevel(Options);
	for (int32 Frame = 0; Frame < 3; ++Frame) GEngine->Tick(1.0f / 60.0f);
	std::fputs(TCHAR_TO_UTF8(*DescribeScene(GEngine->GetGameWorld(), 3)), stdout);
	GEngine->PreExit();
	return 0;
}
