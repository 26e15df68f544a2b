/*
 * Wraps degrees into the range above -180 up to 180, so 190 becomes -170 and -180 becomes 180, and
 * forwards Rand to std::rand.
 */
#include "Math/MathUtility.h"

#include <cstdlib>

float FMath::UnwindDegrees(float Degrees)
{
	Degrees = std::fmod(Degrees, 360.0f);
	if (Degrees > 180.0f) Degrees -= 360.0f;
	if (Degrees <= -180.0f) Degrees += 360.0f;
	return Degrees;
}

int32 FMath::Rand()
{
	return std::rand();
}
