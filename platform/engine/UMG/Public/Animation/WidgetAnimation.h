#pragma once

// UWidgetAnimation: an animation of a widget blueprint, made with its user
// widget from the layout's "animations" (a name, or a name with a "length"
// in seconds). Nothing is animated headless: playing one only runs its time
// on the world clock, and the user widget raises its finished event when
// the time is over (see UUserWidget::PlayAnimation).

#include "CoreUObject.h"
#include "Delegates/DynamicDelegate.h"

DECLARE_DYNAMIC_DELEGATE(FWidgetAnimationDynamicEvent);

namespace EUMGSequencePlayMode
{
enum Type
{
	Forward,
	Reverse,
	PingPong,
};
}

UCLASS()
class UWidgetAnimation : public UObject
{
	GENERATED_BODY(UWidgetAnimation, UObject)

public:
	float GetStartTime() const { return 0.0f; }
	float GetEndTime() const { return Length; }

	// Seconds; 0 for an animation without keys.
	float Length = 0.0f;
};
