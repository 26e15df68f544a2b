#pragma once

// UCurveFloat: a float curve of keys (time, value), linear between keys and
// held flat before the first and after the last.

#include "CoreUObject.h"

UCLASS()
class UCurveFloat : public UObject
{
	GENERATED_BODY(UCurveFloat, UObject)

public:
	struct FKey
	{
		float Time = 0.0f;
		float Value = 0.0f;
	};
	// 0 without keys.
	float GetFloatValue(float InTime) const;

	// By time.
	TArray<FKey> Keys;
};
