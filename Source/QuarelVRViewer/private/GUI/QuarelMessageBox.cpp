#include "GUI/QuarelMessageBox.h"

DEFINE_UCLASS(UQuarelMessageBox)

void UQuarelMessageBox::NativeConstruct()
{
	Super::NativeConstruct();
}

void UQuarelMessageBox::NativeDestruct()
{
	Super::NativeDestruct();
}
