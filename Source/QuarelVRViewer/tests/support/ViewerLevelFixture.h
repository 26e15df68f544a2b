#pragma once

// The basic level opened as the launcher opens it, with level options and a
// process command line of the test's choice, torn down after each test.

#include "GameFramework/PlayerInput.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "QuarelController.h"
#include "QuarelHUD.h"
#include "QuarelViewerGameMode.h"
#include "QuarelViewerGameState.h"
#include "World/Engine.h"
#include "World/EngineRecord.h"
#include "World/EngineUtils.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline std::ostream& operator<<(std::ostream& Out, const FString& Text)
{
	return Out << TCHAR_TO_UTF8(*Text);
}

inline std::ostream& operator<<(std::ostream& Out, ENavigationMode Mode)
{
	return Out << "mode " << static_cast<int>(Mode);
}

class ViewerLevelTest : public ::testing::Test
{
protected:
	void TearDown() override { CloseLevel(); }

	// Options as the game state's LoadLevel passes them (without the "?").
	UWorld* OpenLevel(const FString& Options = FString(), const FString& CommandLine = FString())
	{
		CloseLevel();
		FCommandLine::Set(*CommandLine);
		if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
		GEngine->Init();
		FString Url(TEXT("/Game/Maps/BasicLevel"));
		if (!Options.IsEmpty()) Url += FString(TEXT("?")) + Options;
		FString Error;
		EXPECT_TRUE(GEngine->LoadMap(FURL(Url), Error)) << Error;
		return World();
	}

	void CloseLevel()
	{
		if (GEngine)
		{
			GEngine->PreExit();
			GEngine->HMDDevice.Reset();
		}
		FCommandLine::Set(TEXT(""));
		FPlatformMisc::ResetExitRequest();
		FEngineRecord::Get().Reset();
	}

	void Tick(int32 Frames = 1)
	{
		for (int32 Frame = 0; Frame < Frames; ++Frame) GEngine->Tick(1.0f / 60.0f);
	}

	UWorld* World() const { return GEngine ? GEngine->GetGameWorld() : nullptr; }
	AQuarelViewerGameMode* GameMode() const { return World()->GetAuthGameMode<AQuarelViewerGameMode>(); }
	AQuarelViewerGameState* GameState() const { return World()->GetGameState<AQuarelViewerGameState>(); }
	AQuarelController* Controller() const { return World()->GetFirstPlayerController<AQuarelController>(); }
	AQuarelHUD* HUD() const { return Cast<AQuarelHUD>(Controller()->GetHUD()); }

	template <typename T>
	int32 CountActors() const
	{
		int32 Count = 0;
		for (TActorIterator<T> It(World()); It; ++It) ++Count;
		return Count;
	}

	// A press and release of the key, seen by the controller in the next frame.
	void PressAndRelease(FKey Key)
	{
		Controller()->InputKey(Key, IE_Pressed);
		Controller()->InputKey(Key, IE_Released);
		Tick();
	}
};
