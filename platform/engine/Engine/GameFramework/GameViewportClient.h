#pragma once

// UGameViewportClient: the game's window as the game sees it. Headless, its
// size and the mouse are set by the program (or tests): by default a
// 1920 by 1080 viewport without a mouse over it.
//
// The stand-in mouse (MouseMove, MouseButton, MouseWheel) delivers what a
// real one would. The user interface in front of the game (the widgets in
// the viewport, see SetUserInterfaceInput) sees the pointer first while the
// cursor is shown; what it leaves unhandled reaches the local player's
// controller: a button as its key pressed and released (the release goes
// where the press went, as the pointer is captured), the wheel as the
// MouseWheelAxis movement with a MouseScrollUp/MouseScrollDown press per
// notch, and movement as the MouseX (right) and MouseY (up) axes in pixels
// while the game holds the pointer (the cursor hidden, or a button pressed
// over the game still down).

#include "CoreUObject.h"
#include "GameFramework/InputCoreTypes.h"

class APlayerController;
class UWorld;

// A pointer event offered to the user interface in front of the game.
struct FViewportMouseEvent
{
	enum class EKind : uint8
	{
		Move,
		ButtonDown,
		ButtonUp
	};
	EKind Kind = EKind::Move;
	FVector2D Position = FVector2D(0.0f, 0.0f);
	FKey Button;
};

UCLASS()
class UGameViewportClient : public UObject
{
	GENERATED_BODY(UGameViewportClient, UObject)

public:
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = ViewportSize; }
	void SetViewportSize(const FVector2D& NewSize) { ViewportSize = NewSize; }
	// False when the mouse is not over the viewport.
	bool GetMousePosition(FVector2D& MousePosition) const;
	void SetMousePosition(const FVector2D& NewPosition)
	{
		MousePosition = NewPosition;
		bHasMouse = true;
	}
	void ClearMousePosition() { bHasMouse = false; }

	// The stand-in mouse (see the top): the pointer moves to Position (pixels
	// from the top left), a button goes down or up where the pointer is, the
	// wheel turns by Notches (positive away from the user).
	void MouseMove(const FVector2D& Position);
	void MouseButton(const FKey& Button, bool bDown);
	void MouseWheel(float Notches);

	// The user interface in front of the game: true when it handled Event.
	using FUserInterfaceInput = bool (*)(UWorld* World, const FViewportMouseEvent& Event);
	static void SetUserInterfaceInput(FUserInterfaceInput Input);
	bool IsFullscreen() const { return bFullscreen; }
	void SetFullscreen(bool bNewFullscreen);
	bool IsMinimized() const { return bMinimized; }
	void Minimize() { bMinimized = true; }
	// The window came back from being minimised.
	void Restore() { bMinimized = false; }

private:
	// The controller of the local player looking through this viewport.
	APlayerController* GetPlayerController() const;
	bool OfferToUserInterface(APlayerController* Player, FViewportMouseEvent::EKind Kind, const FKey& Button) const;

	FVector2D ViewportSize = FVector2D(1920.0f, 1080.0f);
	FVector2D MousePosition = FVector2D(0.0f, 0.0f);
	bool bHasMouse = false;
	// The buttons down whose press reached the game, not the user interface.
	TArray<FKey> GameHeldButtons;
	TArray<FKey> InterfaceHeldButtons;
	bool bFullscreen = true;
	bool bMinimized = false;
};
