/*
 * Rebuilds the hit boxes on each PostRender and answers hit tests from them until the next one.
 */
#include "GameFramework/HUD.h"

#include "GameFramework/PlayerController.h"

DEFINE_UCLASS(AHUD)

AHUD::AHUD()
{
	PrimaryActorTick.bCanEverTick = true;
}

void AHUD::PostRender()
{
	if (!PlayerOwner) PlayerOwner = Cast<APlayerController>(GetOwner());
	HitBoxes.Reset();
	if (bShowHUD) DrawHUD();
}

void AHUD::AddHitBox(FVector2D Position, FVector2D Size, FName InName, bool bConsumesInput, int32 Priority)
{
	FHUDHitBox& Box = HitBoxes[HitBoxes.AddDefaulted()];
	Box.Coords = Position;
	Box.Size = Size;
	Box.Name = InName;
	Box.bConsumesInput = bConsumesInput;
	Box.Priority = Priority;
}

const FHUDHitBox* AHUD::GetHitBoxAtCoordinates(FVector2D HitLocation, bool bConsumingInput) const
{
	const FHUDHitBox* Best = nullptr;
	for (const FHUDHitBox& Box : HitBoxes)
	{
		if ((bConsumingInput && !Box.bConsumesInput) || !Box.Contains(HitLocation)) continue;
		// On equal priority the box added first wins: priorities 1, 3, 3 give the second box.
		if (!Best || Box.Priority > Best->Priority) Best = &Box;
	}
	// Points into HitBoxes, so use it before the next AddHitBox or PostRender.
	return Best;
}
