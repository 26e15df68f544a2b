#include "GameFramework/GameUserSettings.h"

#include "GameFramework/GameViewportClient.h"
#include "World/Engine.h"

DEFINE_UCLASS(UGameUserSettings)

void UGameUserSettings::ApplyResolutionSettings(bool /*bCheckForCommandLineOverrides*/)
{
	if (GEngine && GEngine->GameViewport) GEngine->GameViewport->SetFullscreen(FullscreenMode != EWindowMode::Windowed);
}
