#include "GUI/QuarelItem.h"

#include "Components/Button.h"

DEFINE_UCLASS(UQuarelItem)
DEFINE_UFUNCTION(UQuarelItem, ObjectButtonClicked)
DEFINE_UFUNCTION(UQuarelItem, ObjectCreated)

void UQuarelItem::NativeConstruct()
{
	Super::NativeConstruct();
	ObjectButton = Cast<UButton>(GetWidgetFromName(TEXT("ObjectButton")));
	if (ObjectButton) ObjectButton->OnClicked.AddUniqueDynamic(this, &UQuarelItem::ObjectButtonClicked);
}

void UQuarelItem::NativeDestruct()
{
	if (ObjectButton) ObjectButton->OnClicked.RemoveDynamic(this, &UQuarelItem::ObjectButtonClicked);
	Super::NativeDestruct();
}

void UQuarelItem::ObjectButtonClicked()
{
	OnObjectClicked.Broadcast(this);
}
