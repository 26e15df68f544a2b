/*
 * Shows a group's name and hands its entries to the scroll box each time the list is constructed.
 * AddItem touches only the array, so an entry added later appears at the next construction.
 */
#include "GUI/QuarelList.h"

#include "Blueprint/WidgetBinding.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "GUI/QuarelItem.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(UQuarelItemList)
DEFINE_WIDGET_BINDING(UQuarelItemList, NameText)
DEFINE_WIDGET_BINDING(UQuarelItemList, ObjectsElements)

UQuarelItemList::UQuarelItemList()
{
	// Being static, the finder looks the blueprint class up once; later lists reuse the result.
	static ConstructorHelpers::FClassFinder<UQuarelItem> ItemClass(TEXT("/Game/QuarelGUI/QuarelItemUI"));
	ObjectElementClass = ItemClass.Class;
}

void UQuarelItemList::NativeConstruct()
{
	Super::NativeConstruct();
	if (NameText) NameText->SetText(FText::FromString(ListName));
	if (!ObjectsElements) return;
	// An entry already placed moves to the end, so the order stays that of items.
	for (UQuarelItem* Item : items) ObjectsElements->AddChild(Item);
}

void UQuarelItemList::NativeDestruct()
{
	Super::NativeDestruct();
}
