#pragma once

// The basic level as the launcher opens it, with a scene and the switches of
// a mode ("-Mech", "-Desktop"...), run by GEngine->Tick one frame at a time,
// and its end as the launcher ends it.

#include "CoreUObject.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "World/Engine.h"
#include "World/Url.h"
#include "World/World.h"

#include <string>

inline UWorld* OpenBasicLevel(const std::string& Switches, const std::string& Scene)
{
	const std::string CommandLine = Switches + " -scene=" + Scene;
	FCommandLine::Set(UTF8_TO_TCHAR(CommandLine.c_str()));
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	if (!GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error)) return nullptr;
	return GEngine->GetGameWorld();
}

inline void TickBasicLevel()
{
	GEngine->Tick(1.0f / 60.0f);
}

inline void CloseBasicLevel()
{
	GEngine->PreExit();
	FCommandLine::Set(TEXT(""));
	FPlatformMisc::ResetExitRequest();
	CollectGarbage();
}
