#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Engine/UserInterfaceSettings.h"
#include "Textures/Texture2D.h"

#include <algorithm>

DEFINE_UCLASS(UBorder)
DEFINE_UCLASS(UImage)
DEFINE_UCLASS(UOverlay)
DEFINE_UCLASS(UOverlaySlot)
DEFINE_UCLASS(UScrollBox)
DEFINE_UCLASS(UTextBlock)
DEFINE_UCLASS(UUniformGridPanel)
DEFINE_UCLASS(UUniformGridSlot)
DEFINE_UCLASS(UUserInterfaceSettings)

UUniformGridSlot* UUniformGridPanel::AddChildToUniformGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
	UUniformGridSlot* GridSlot = Cast<UUniformGridSlot>(AddChild(Content));
	if (GridSlot)
	{
		GridSlot->SetRow(InRow);
		GridSlot->SetColumn(InColumn);
	}
	return GridSlot;
}

void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
	Brush.SetResourceObject(Texture);
	if (bMatchSize) Brush.ImageSize = Texture ? FVector2D(Texture->GetSizeX(), Texture->GetSizeY()) : FVector2D(0.0f, 0.0f);
}

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(FIntPoint Size) const
{
	const int32 Shorter = std::max(0, std::min(Size.X, Size.Y));
	return static_cast<float>(Shorter) / 1080.0f;
}
