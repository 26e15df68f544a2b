/*
 * Packs a float into 16 half-precision bits by hand and unpacks it through Imath.
 */
#include "Math/Float16.h"

#include <Imath/half.h>

#include <cstring>

void FFloat16::Set(float Value)
{
	uint32 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	const uint16 Sign = static_cast<uint16>((Bits >> 16) & 0x8000u);
	const int32 Exponent = static_cast<int32>((Bits >> 23) & 0xFFu) - 127;
	const uint32 Mantissa = Bits & 0x7FFFFFu;
	if (Exponent == 128 && Mantissa != 0)
	{
		Encoded = static_cast<uint16>(Sign | 0x7E00u);
	}
	else if (Exponent >= 16)
	{
		// Infinity arrives here too, and like other overflow becomes the largest finite half,
		// 65504, with its sign kept.
		Encoded = static_cast<uint16>(Sign | 0x7BFFu);
	}
	else if (Exponent < -14)
	{
		// Magnitudes below 2^-14 become signed zero, not subnormal halves.
		Encoded = Sign;
	}
	else
	{
		// Moves the exponent bias from 127 to 15 and cuts 13 mantissa bits without rounding: 1.0
		// becomes 0x3C00.
		Encoded = static_cast<uint16>(Sign | ((Exponent + 15) << 10) | (Mantissa >> 13));
	}
}

float FFloat16::GetFloat() const
{
	// Every half is a float exactly: Imath's table gives it.
	return imath_half_to_float(Encoded);
}
