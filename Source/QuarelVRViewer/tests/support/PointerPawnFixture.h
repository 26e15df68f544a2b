#pragma once

// The basic level with a pointer pawn of the test's choice possessed by
// the viewer controller and a mouse the test moves.

#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "QuarelInputHandler.h"
#include "ViewerLevelFixture.h"

template <typename PawnType>
class PointerPawnTest : public ViewerLevelTest
{
protected:
	PawnType* Pawn = nullptr;

	void SetUp() override
	{
		OpenLevel();
		BeforeSpawn();
		Controller()->bShowMouseCursor = true;
		MoveMouse(FVector2D(100.0f, 100.0f));
		if (APawn* Previous = Controller()->GetPawn()) Previous->Destroy();
		Pawn = World()->template SpawnActor<PawnType>(FVector::ZeroVector, FRotator::ZeroRotator);
		Controller()->Possess(Pawn);
	}

	// Set-up that the pawn's start of play should see.
	virtual void BeforeSpawn() {}

	void MoveMouse(FVector2D Position) { Controller()->GetLocalPlayer()->ViewportClient->SetMousePosition(Position); }
	void Frame(float Seconds = 1.0f / 60.0f) { GEngine->Tick(Seconds); }

	// A drag of the primary pointer by Offset, read by the pawn in the
	// frame after the last call returns.
	void DragBy(FVector2D Offset)
	{
		const FVector2D Start(100.0f, 100.0f);
		MoveMouse(Start);
		Pawn->GetInputHandler()->BeginClick(0);
		MoveMouse(Start + FVector2D(10.0f, 0.0f));
		Frame();
		MoveMouse(Start + FVector2D(10.0f, 0.0f) + Offset);
		Frame();
	}
	// The pawn reads the last movement, then the pointer is released.
	void EndDrag()
	{
		Frame();
		Pawn->GetInputHandler()->EndClick(0);
	}

	// Clicks of one pointer in place, then the click window closes.
	void Clicks(int32 Index, int32 Count)
	{
		for (int32 Click = 0; Click < Count; ++Click)
		{
			Pawn->GetInputHandler()->BeginClick(Index);
			Pawn->GetInputHandler()->EndClick(Index);
			Frame();
		}
		for (int32 Wait = 0; Wait < 20; ++Wait) Frame();
	}
};
