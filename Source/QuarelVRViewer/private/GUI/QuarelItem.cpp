/*
 * Fills a list entry's elements from ItemText and Image when the widget is constructed, and turns
 * a button click into a broadcast that carries the entry itself. Set both values before the entry
 * is shown, because nothing here reads them later.
 */
#include "GUI/QuarelItem.h"

#include "Blueprint/WidgetBinding.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Textures/Texture2D.h"

DEFINE_UCLASS(UQuarelItem)
DEFINE_UFUNCTION(UQuarelItem, ObjectButtonClicked)
DEFINE_UFUNCTION(UQuarelItem, ObjectCreated)
DEFINE_WIDGET_BINDING(UQuarelItem, Text)
DEFINE_WIDGET_BINDING(UQuarelItem, ObjectButton)
DEFINE_WIDGET_BINDING(UQuarelItem, ItemImage)

void UQuarelItem::NativeConstruct()
{
	Super::NativeConstruct();
	if (ObjectButton) ObjectButton->OnClicked.AddDynamic(this, &UQuarelItem::ObjectButtonClicked);
	if (Text) Text->SetText(FText::FromString(ItemText));
	if (ItemImage)
	{
		ItemImage->SetVisibility(ESlateVisibility::Visible);
		ItemImage->SetBrushFromTexture(Cast<UTexture2D>(Image), false);
	}
}

void UQuarelItem::NativeDestruct()
{
	// Undoes the binding made in NativeConstruct, which runs again if the entry is shown again.
	if (ObjectButton) ObjectButton->OnClicked.RemoveDynamic(this, &UQuarelItem::ObjectButtonClicked);
	Super::NativeDestruct();
}

void UQuarelItem::ObjectButtonClicked()
{
	OnObjectClicked.Broadcast(this);
}
