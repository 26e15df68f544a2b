#include "MobileShowRoom/QuarelShowRoomWidget.h"

#include "GameFramework/PlayerController.h"
#include "QuarelHUD.h"

DEFINE_UCLASS(UQuarelShowRoomWidget)

void UQuarelShowRoomWidget::NativeConstruct()
{
	Super::NativeConstruct();
	APlayerController* Player = GetOwningPlayer();
	if (AQuarelHUD* HUD = Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr) HUD->GetPrevNavMode();
}
