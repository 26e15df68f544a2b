/*
 * Converts colours between 8-bit channels and linear floats. The sRGB curve is applied to red,
 * green and blue, while alpha is only rescaled.
 */
#include "Math/Color.h"

#include <cstring>

namespace
{
// IEC 61966-2-1 transfer functions.
float SRGBToLinear(float C)
{
	return C <= 0.04045f ? C / 12.92f : FMath::Pow((C + 0.055f) / 1.055f, 2.4f);
}

float LinearToSRGB(float C)
{
	return C <= 0.0031308f ? C * 12.92f : 1.055f * FMath::Pow(C, 1.0f / 2.4f) - 0.055f;
}

uint8 Quantise(float C)
{
	// Scaling by 255.999 before the floor gives the 256 results nearly equal shares of the range:
	// 0.5 yields 127 and 1.0 yields 255.
	return static_cast<uint8>(FMath::Clamp(FMath::FloorToInt(FMath::Clamp(C, 0.0f, 1.0f) * 255.999f), 0, 255));
}
}

FLinearColor::FLinearColor(const FColor& Color)
	: R(SRGBToLinear(Color.R / 255.0f)), G(SRGBToLinear(Color.G / 255.0f)), B(SRGBToLinear(Color.B / 255.0f)), A(Color.A / 255.0f)
{
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
	if (!bSRGB) return FColor(Quantise(R), Quantise(G), Quantise(B), Quantise(A));
	return FColor(Quantise(LinearToSRGB(FMath::Clamp(R, 0.0f, 1.0f))), Quantise(LinearToSRGB(FMath::Clamp(G, 0.0f, 1.0f))),
		Quantise(LinearToSRGB(FMath::Clamp(B, 0.0f, 1.0f))), Quantise(A));
}
