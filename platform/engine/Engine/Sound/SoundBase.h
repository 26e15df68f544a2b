#pragma once

// USoundBase: anything that can be played as a sound.

#include "UObject/ObjectMacros.h"

UCLASS(abstract)
class USoundBase : public UObject
{
	GENERATED_BODY(USoundBase, UObject)

public:
	// Length in seconds (0 when unknown or empty).
	UPROPERTY()
	float Duration = 0.0f;

	virtual float GetDuration() { return Duration; }
	// Whether playing it would make a sound.
	virtual bool IsPlayable() const { return false; }
};
