#include "GUI/QuarelMessageBox.h"

DEFINE_UCLASS(UQuarelMessageBox)
// Read by name by the panel's layout.
DEFINE_UPROPERTY_STRING(UQuarelMessageBox, Text)
DEFINE_UPROPERTY_STRING(UQuarelMessageBox, Title)

void UQuarelMessageBox::NativeConstruct()
{
	Super::NativeConstruct();
}

void UQuarelMessageBox::NativeDestruct()
{
	Super::NativeDestruct();
}
