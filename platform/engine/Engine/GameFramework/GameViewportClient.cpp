#include "GameFramework/GameViewportClient.h"

#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "World/Engine.h"

#include <cmath>

namespace
{
UGameViewportClient::FUserInterfaceInput UserInterfaceInput = nullptr;
}

void UGameViewportClient::SetUserInterfaceInput(FUserInterfaceInput Input)
{
	UserInterfaceInput = Input;
}

APlayerController* UGameViewportClient::GetPlayerController() const
{
	ULocalPlayer* Player = GEngine ? GEngine->GetFirstGamePlayer() : nullptr;
	return Player && Player->ViewportClient == this ? Player->GetPlayerController(nullptr) : nullptr;
}

bool UGameViewportClient::OfferToUserInterface(APlayerController* Player, FViewportMouseEvent::EKind Kind, const FKey& Button) const
{
	// A hidden cursor is the game's: the widgets never see it.
	if (!UserInterfaceInput || !Player || !Player->bShowMouseCursor || !bHasMouse) return false;
	FViewportMouseEvent Event;
	Event.Kind = Kind;
	Event.Position = MousePosition;
	Event.Button = Button;
	return UserInterfaceInput(Player->GetWorld(), Event);
}

void UGameViewportClient::MouseMove(const FVector2D& Position)
{
	const FVector2D Delta = bHasMouse ? Position - MousePosition : FVector2D(0.0f, 0.0f);
	SetMousePosition(Position);
	APlayerController* Player = GetPlayerController();
	if (!Player) return;
	OfferToUserInterface(Player, FViewportMouseEvent::EKind::Move, FKey());
	if (Player->bShowMouseCursor && GameHeldButtons.Num() == 0) return;
	// Screen rows grow downwards, the mouse's up axis the other way.
	if (Delta.X != 0.0f) Player->InputAxis(EKeys::MouseX, Delta.X);
	if (Delta.Y != 0.0f) Player->InputAxis(EKeys::MouseY, -Delta.Y);
}

void UGameViewportClient::MouseButton(const FKey& Button, bool bDown)
{
	APlayerController* Player = GetPlayerController();
	if (!Player) return;
	if (bDown)
	{
		if (GameHeldButtons.Contains(Button) || InterfaceHeldButtons.Contains(Button)) return;
		if (OfferToUserInterface(Player, FViewportMouseEvent::EKind::ButtonDown, Button))
		{
			InterfaceHeldButtons.Add(Button);
			return;
		}
		GameHeldButtons.Add(Button);
		Player->InputKey(Button, IE_Pressed);
		return;
	}
	if (GameHeldButtons.Remove(Button) > 0)
	{
		Player->InputKey(Button, IE_Released);
		return;
	}
	InterfaceHeldButtons.Remove(Button);
	OfferToUserInterface(Player, FViewportMouseEvent::EKind::ButtonUp, Button);
}

void UGameViewportClient::MouseWheel(float Notches)
{
	// No widget here takes the wheel: it goes to the game.
	APlayerController* Player = GetPlayerController();
	if (!Player || Notches == 0.0f) return;
	// One wheel event is one axis value and one press of the scroll key,
	// however far it turned: a press per notch let one event run for ever.
	Player->InputAxis(EKeys::MouseWheelAxis, Notches);
	const FKey& Scroll = Notches > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
	Player->InputKey(Scroll, IE_Pressed);
	Player->InputKey(Scroll, IE_Released);
}
