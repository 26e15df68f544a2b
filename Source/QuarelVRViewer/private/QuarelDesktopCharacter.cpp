#include "QuarelDesktopCharacter.h"

#include "QuarelInteractionHandler.h"

#include "World/World.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"

DEFINE_UCLASS(AQuarelDesktopCharacter)
DEFINE_UFUNCTION(AQuarelDesktopCharacter, ToggleMouse)

AQuarelDesktopCharacter::AQuarelDesktopCharacter()
{
	InteractionHandler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));
}

void AQuarelDesktopCharacter::SetCharacterView(FRotator Rotation)
{
	if (AController* Owner = GetController()) Owner->SetControlRotation(Rotation);
}

void AQuarelDesktopCharacter::ToggleMouse(bool bEnable)
{
	bLookEnabled = !bEnable;
	APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	if (!Player) return;
	if (bEnable)
	{
		FInputModeGameAndUI Mode;
		Mode.SetWidgetToFocus(nullptr);
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		Mode.SetHideCursorDuringCapture(false);
		Player->SetInputMode(Mode);
		ULocalPlayer* LocalPlayer = Player->GetLocalPlayer();
		if (UGameViewportClient* Viewport = LocalPlayer ? LocalPlayer->ViewportClient : nullptr)
		{
			FVector2D Size;
			Viewport->GetViewportSize(Size);
			Viewport->SetMousePosition(FVector2D(static_cast<int32>(Size.X) / 2, static_cast<int32>(Size.Y) / 2));
		}
		Player->bShowMouseCursor = true;
	}
	else
	{
		Player->bShowMouseCursor = false;
		Player->SetInputMode(FInputModeGameOnly());
	}
}

void AQuarelDesktopCharacter::SetFlyMode(bool bFly)
{
	bFlying = bFly;
}

bool AQuarelDesktopCharacter::IsFlying() const
{
	return bFlying;
}

void AQuarelDesktopCharacter::ToggleListPicking()
{
	if (InteractionHandler) InteractionHandler->SetSceneStateListActive(!InteractionHandler->IsSceneStateListActive());
}
