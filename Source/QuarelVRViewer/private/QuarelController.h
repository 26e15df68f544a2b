#pragma once

// The viewer's player controller. It owns the navigation mode and switches
// it: spawns and possesses the mode's pawn, sets cursor and input mode,
// destroys the previous pawn and lets the HUD show the mode's screen. It
// answers the pawns' screen hit tests, moves the pawn for scene states,
// teleports and the live link, and handles Escape, F2 and "Back".

#include "CoreMinimal.h"
#include "GameFramework/PlayerController.h"
#include "World/CollisionTypes.h"
#include "QuarelViewerEnums.h"

class UQuarelInputHandler;

UCLASS(config = Game)
class AQuarelController : public APlayerController
{
	GENERATED_BODY(AQuarelController, APlayerController)

public:
	AQuarelController();

	virtual void BeginPlay() override;
	virtual void UpdateRotation(float DeltaTime) override;
	virtual void ProcessPlayerInput(const float DeltaTime, const bool bGamePaused) override;
	virtual void SetupInputComponent() override;

	// Head-mounted modes without a headset fall back to the desktop mode
	// and show the error box.
	void SetNavigationType(ENavigationMode Mode, FVector Location, FQuat Rotation);
	ENavigationMode GetViewerMode() const { return ViewerMode; }
	// The walking modes, where the game holds the mouse and hides the cursor.
	bool IsDesktopWalking() const { return ViewerMode == ENavigationMode::eDesktop || ViewerMode == ENavigationMode::eMobile; }

	// The viewport centre while the cursor is hidden, else the mouse.
	bool GetMousePosition(FVector2D& Position);
	// Scene hits under the first touch (bTouch) or the mouse / viewport
	// centre, or at a screen position; a HUD hit box there hides the scene.
	bool GetHitAtScreenPos(FHitResult& Hit, bool bTouch);
	bool GetHitAtScreenPos(FHitResult& Hit, FVector2D ScreenPosition);
	bool GetHitAtScreenPosByChannel(FHitResult& Hit, ECollisionChannel Channel, bool bTouch);
	bool GetHitAtScreenPosByChannel(FHitResult& Hit, ECollisionChannel Channel, FVector2D ScreenPosition);
	// At the input handler's valid click if it has one, else under the mouse
	// or viewport centre; all channels when Channel is null.
	bool GetHitAtClickOrCursor(FHitResult& Hit, UQuarelInputHandler* Input, const ECollisionChannel* Channel = nullptr);

	void SetPawnPosition(FVector Location);
	void SetPawnPositionAndDirection(FVector Location, FRotator Rotation);
	void HidePreviewTexture();
	// Removes every action and axis mapping of the key (live-link command).
	void RemoveKeyMapping(FKey Key);

	UFUNCTION(Exec)
	void MinimizeWindow();
	// The "Back" action.
	UFUNCTION()
	void OnEscapePressed();

private:
	// Closes what covers the scene, the top message box first, before it quits.
	void OnEscapeReleased();
	bool GetScreenPosition(FVector2D& Position, bool bTouch);
	// Deprojection and the line trace shared by both hit tests; a null
	// channel traces world-static objects.
	bool TraceAtScreenPos(FHitResult& Hit, FVector2D ScreenPosition, const ECollisionChannel* Channel);
	APawn* SpawnModePawn(ENavigationMode Mode, const FVector& Location, const FRotator& Rotation);

	ENavigationMode ViewerMode = ENavigationMode::eDesktop;
};
