/*
 * Finds the local player's controller and holds the viewport methods that are not inline.
 */
#include "GameFramework/LocalPlayer.h"

#include "GameFramework/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "World/EngineRecord.h"

DEFINE_UCLASS(UPlayer)
DEFINE_UCLASS(ULocalPlayer)
DEFINE_UCLASS(UGameViewportClient)

APlayerController* ULocalPlayer::GetPlayerController(const UWorld* InWorld) const
{
	// A destroyed controller counts as none.
	if (!IsValid(PlayerController)) return nullptr;
	// A null world accepts a controller in any world.
	return !InWorld || PlayerController->GetWorld() == InWorld ? PlayerController : nullptr;
}

bool UGameViewportClient::GetMousePosition(FVector2D& OutMousePosition) const
{
	// The output is left untouched when there is no mouse.
	if (!bHasMouse) return false;
	OutMousePosition = MousePosition;
	return true;
}

void UGameViewportClient::SetFullscreen(bool bNewFullscreen)
{
	bFullscreen = bNewFullscreen;
	// Recorded even when the mode does not change.
	FEngineRecord::Get().FullscreenChanges.Add(bNewFullscreen);
}
