#include "Math/Float16.h"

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
		Encoded = static_cast<uint16>(Sign | 0x7BFFu);
	}
	else if (Exponent < -14)
	{
		Encoded = Sign;
	}
	else
	{
		Encoded = static_cast<uint16>(Sign | ((Exponent + 15) << 10) | (Mantissa >> 13));
	}
}

float FFloat16::GetFloat() const
{
	const uint32 Sign = static_cast<uint32>(Encoded & 0x8000u) << 16;
	const uint32 Exponent = (Encoded >> 10) & 0x1Fu;
	const uint32 Mantissa = Encoded & 0x3FFu;
	uint32 Bits;
	if (Exponent == 0)
	{
		if (Mantissa == 0)
		{
			Bits = Sign;
		}
		else
		{
			// Denormal half: normalise it for the float.
			int32 Shift = 0;
			uint32 M = Mantissa;
			while ((M & 0x400u) == 0)
			{
				M <<= 1;
				++Shift;
			}
			Bits = Sign | (static_cast<uint32>(127 - 15 - Shift + 1) << 23) | ((M & 0x3FFu) << 13);
		}
	}
	else if (Exponent == 31)
	{
		Bits = Sign | 0x7F800000u | (Mantissa << 13);
	}
	else
	{
		Bits = Sign | ((Exponent - 15 + 127) << 23) | (Mantissa << 13);
	}
	float Value;
	std::memcpy(&Value, &Bits, sizeof(Value));
	return Value;
}
