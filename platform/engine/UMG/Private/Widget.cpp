#include "Components/Widget.h"

#include "Blueprint/UserWidget.h"

DEFINE_UCLASS(UWidget)

UUserWidget* UWidget::GetOwningUserWidget() const
{
	return GetTypedOuter<UUserWidget>();
}
