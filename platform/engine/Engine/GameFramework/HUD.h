#pragma once

// AHUD: the head-up display of one player controller. Headless, nothing is
// drawn: after every frame the world calls PostRender, which clears the
// hit boxes and runs DrawHUD, where a HUD adds the hit boxes that screen
// hit tests see until the next frame.

#include "GameFramework/Actor.h"

class APlayerController;

struct FHUDHitBox
{
	FVector2D Coords;
	FVector2D Size;
	FName Name;
	bool bConsumesInput = false;
	int32 Priority = 0;

	bool Contains(const FVector2D& Point) const
	{
		return Point.X >= Coords.X && Point.X < Coords.X + Size.X && Point.Y >= Coords.Y && Point.Y < Coords.Y + Size.Y;
	}
};

UCLASS()
class AHUD : public AActor
{
	GENERATED_BODY(AHUD, AActor)

public:
	AHUD();
	explicit AHUD(const FObjectInitializer& ObjectInitializer) : AHUD() { (void)ObjectInitializer; }

	APlayerController* PlayerOwner = nullptr;
	bool bShowHUD = true;

	virtual void PostRender();
	virtual void DrawHUD() {}
	void AddHitBox(FVector2D Position, FVector2D Size, FName InName, bool bConsumesInput, int32 Priority = 0);
	// The hit box at the point with the highest priority; with
	// bConsumingInput only boxes that consume input count. Null when none.
	const FHUDHitBox* GetHitBoxAtCoordinates(FVector2D HitLocation, bool bConsumingInput = false) const;

private:
	TArray<FHUDHitBox> HitBoxes;
};
