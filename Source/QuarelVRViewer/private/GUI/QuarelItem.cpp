#include "GUI/QuarelItem.h"

#include "Components/Button.h"

DEFINE_UCLASS(UQuarelItem)
DEFINE_UFUNCTION(UQuarelItem, ObjectButtonClicked)
DEFINE_UFUNCTION(UQuarelItem, ObjectCreated)

void UQuarelItem::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	ObjectButton = Cast<UButton>(GetWidgetFromName(TEXT("ObjectButton")));
}

void UQuarelItem::NativeConstruct()
{
	Super::NativeConstruct();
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
