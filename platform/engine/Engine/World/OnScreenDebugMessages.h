#pragma once

// The engine's on-screen debug messages (UEngine::AddOnScreenDebugMessage),
// recorded instead of drawn. Tests read the record and Reset it between cases.

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

struct FRecordedDebugMessage
{
	int32 Key = -1;
	float TimeToDisplay = 0.0f;
	FColor DisplayColor;
	FString Text;
	bool bNewerOnTop = true;
	FVector2D TextScale = FVector2D::UnitVector;
};

struct FOnScreenDebugMessages
{
	// In the order they were added.
	TArray<FRecordedDebugMessage> Messages;

	static FOnScreenDebugMessages& Get();
	void Reset() { Messages.Empty(); }
};
