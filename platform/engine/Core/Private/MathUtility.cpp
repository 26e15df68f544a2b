#include "Math/MathUtility.h"

#include <cstdlib>

float FMath::UnwindDegrees(float Degrees)
{
	Degrees = std::fmod(Degrees, 360.0f);
	if (Degrees > 180.0f) Degrees -= 360.0f;
	if (Degrees <= -180.0f) Degrees += 360.0f;
	return Degrees;
}

float FMath::FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.0f) return Target;
	const float Dist = Target - Current;
	if (Square(Dist) < SMALL_NUMBER) return Target;
	return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.0f, 1.0f);
}

int32 FMath::Rand()
{
	return std::rand();
}

void FMath::RandInit(int32 Seed)
{
	std::srand(static_cast<unsigned>(Seed));
}

float FMath::FRand()
{
	// [0, 1): RAND_MAX itself maps below 1.
	return static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
}

int32 FMath::RandRange(int32 Min, int32 Max)
{
	const int64 Range = static_cast<int64>(Max) - Min + 1;
	if (Range <= 0) return Min;
	return static_cast<int32>(Min + static_cast<int64>(FRand() * static_cast<float>(Range)) % Range);
}

float FMath::FRandRange(float Min, float Max)
{
	return Min + (Max - Min) * FRand();
}
