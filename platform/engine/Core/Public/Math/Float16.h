#pragma once

// FFloat16: a half-precision float. Conversion from float truncates the
// mantissa; magnitudes below 2^-14 become a zero of the same sign (no
// denormals are produced), magnitudes of 2^16 and more (infinity included)
// become 65504 of the same sign, and NaN stays NaN.

#include "CoreTypes.h"

struct FFloat16
{
	uint16 Encoded = 0;

	FFloat16() = default;
	FFloat16(float Value) { Set(Value); }
	FFloat16& operator=(float Value)
	{
		Set(Value);
		return *this;
	}

	void Set(float Value);
	float GetFloat() const;
	operator float() const { return GetFloat(); }
};
static_assert(sizeof(FFloat16) == 2, "a half float is two bytes");
