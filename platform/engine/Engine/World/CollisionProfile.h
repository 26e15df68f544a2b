#pragma once

// The names of the collision profiles code refers to by constant (the
// profiles themselves are listed in PrimitiveComponent.cpp). Plain text, so
// they can be used during static initialisation.

#include "CoreMinimal.h"

class UCollisionProfile
{
public:
	static constexpr const TCHAR* BlockAll_ProfileName = TEXT("BlockAll");
	static constexpr const TCHAR* NoCollision_ProfileName = TEXT("NoCollision");
};
