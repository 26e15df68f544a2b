/*
 * Lists the active catalog's title and the title of each package in the showroom widget, which it
 * reaches through the first player's HUD.
 */
#include "QuarelShowRoomSummary.h"

#include "Components/UniformGridPanel.h"
#include "GameFramework/PlayerController.h"
#include "MobileShowRoom/QuarelShowRoomWidget.h"
#include "QuarelHUD.h"
#include "World/World.h"

FString DescribeShowRoom(UWorld* World)
{
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	const AQuarelHUD* HUD = Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr;
	UQuarelShowRoomWidget* Browser = HUD ? HUD->GetShowRoomWidget() : nullptr;
	// The widget may exist without being on screen, so its presence alone is not enough for the
	// block to appear.
	if (!Browser || !Browser->IsInViewport()) return FString();
	FString Text = FString::Printf(TEXT("Showroom: catalog \"%ls\", %d packages\n"), *Browser->ActiveCatalog.Title, Browser->PackagesData.Num());
	for (const FPackageData& Package : Browser->PackagesData) Text += FString::Printf(TEXT("  tile: %ls\n"), *Package.Title);
	return Text;
}
