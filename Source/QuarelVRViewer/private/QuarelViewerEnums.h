#pragma once

// Enumerations shared across the viewer's subsystems.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

// The interaction channel of an input and of a node action; a node holds at
// most one action per channel.
UENUM(BlueprintType)
enum class TriggerChannel : uint8
{
	Channel0,
	Channel1,
	Channel2,
	Channel3,
	Channel4,
	NUM_OF_CHANNELS
};
