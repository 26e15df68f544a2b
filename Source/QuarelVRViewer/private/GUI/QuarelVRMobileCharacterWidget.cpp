/*
 * Sends the cursor and progress calls on as events looked up by name. Each string has to equal the
 * function name registered in DEFINE_UFUNCTION_EVENT, or the call would not find its event.
 */
#include "GUI/QuarelVRMobileCharacterWidget.h"

DEFINE_UCLASS(UQuarelVRMobileCharacterWidget)
DEFINE_UFUNCTION_EVENT(UQuarelVRMobileCharacterWidget, IsCursorVisible)
DEFINE_UFUNCTION_EVENT(UQuarelVRMobileCharacterWidget, ShowCursor)
DEFINE_UFUNCTION_EVENT(UQuarelVRMobileCharacterWidget, ShowProgress)

bool UQuarelVRMobileCharacterWidget::IsCursorVisible()
{
	return ProcessEventByName<bool>(this, TEXT("IsCursorVisible"));
}

void UQuarelVRMobileCharacterWidget::ShowCursor(bool bShow)
{
	ProcessEventByName(this, TEXT("ShowCursor"), bShow);
}

void UQuarelVRMobileCharacterWidget::ShowProgress(bool bShow, float Percent)
{
	ProcessEventByName(this, TEXT("ShowProgress"), bShow, Percent);
}
