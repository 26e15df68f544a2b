#pragma once

// UGameViewportClient: the game's window as the game sees it. Headless, its
// size and the mouse are set by the program (or tests): by default a
// 1920 by 1080 viewport without a mouse over it.

#include "CoreUObject.h"

UCLASS()
class UGameViewportClient : public UObject
{
	GENERATED_BODY(UGameViewportClient, UObject)

public:
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = ViewportSize; }
	void SetViewportSize(const FVector2D& NewSize) { ViewportSize = NewSize; }
	// False when the mouse is not over the viewport.
	bool GetMousePosition(FVector2D& MousePosition) const;
	void SetMousePosition(const FVector2D& NewPosition) { MousePosition = NewPosition; bHasMouse = true; }
	void ClearMousePosition() { bHasMouse = false; }
	bool IsFullscreen() const { return bFullscreen; }
	void SetFullscreen(bool bNewFullscreen);
	bool IsMinimized() const { return bMinimized; }
	void Minimize() { bMinimized = true; }

private:
	FVector2D ViewportSize = FVector2D(1920.0f, 1080.0f);
	FVector2D MousePosition = FVector2D(0.0f, 0.0f);
	bool bHasMouse = false;
	bool bFullscreen = true;
	bool bMinimized = false;
};
