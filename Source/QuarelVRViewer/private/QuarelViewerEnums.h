#pragma once

// Enumerations shared across the viewer's subsystems.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

// The navigation mode of the viewer.
UENUM(BlueprintType)
enum class ENavigationMode : uint8
{
	eNone,
	eDesktop,
	eAR,
	eVR,
	eVRFPS,
	eMobile,
	eVRMobile,
	eMechanical,
	eARMech,
	e360,
	NUM_OF_CHANNELS
};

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
