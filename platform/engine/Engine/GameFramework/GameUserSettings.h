#pragma once

// UGameUserSettings: the user's display settings. Headless, the window mode
// is kept and each applied change is recorded (World/EngineRecord.h).

#include "CoreUObject.h"

namespace EWindowMode
{
enum Type
{
	Fullscreen,
	WindowedFullscreen,
	Windowed
};
}

UCLASS()
class UGameUserSettings : public UObject
{
	GENERATED_BODY(UGameUserSettings, UObject)

private:
	[[maybe_unused]] EWindowMode::Type FullscreenMode = EWindowMode::Fullscreen;
};
