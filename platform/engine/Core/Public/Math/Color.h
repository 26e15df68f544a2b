/*
 * Holds colours in two forms: four floats for arithmetic and four bytes for pixels. Bytes become
 * floats either through the FLinearColor constructor, which decodes sRGB, or through
 * ReinterpretAsLinear, which only rescales them; ToFColor leads back to bytes. The float operators
 * treat alpha like the other channels and do not clamp, so results can leave 0 to 1 until
 * GetClamped is applied.
 */
#pragma once

// FLinearColor: linear float RGBA. FColor: 8-bit colour laid out B, G, R, A
// in memory, the order of a B8G8R8A8 pixel.

#include "Math/Vector.h"

struct FColor;

struct FLinearColor
{
	float R = 0.0f;
	float G = 0.0f;
	float B = 0.0f;
	float A = 0.0f;

	// Alpha defaults to 0 here, so a default colour equals Transparent, while the constructor from
	// three floats gives an opaque one.
	FLinearColor() = default;
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
	explicit FLinearColor(EForceInit) {}
	explicit FLinearColor(const FVector& V) : R(V.X), G(V.Y), B(V.Z), A(1.0f) {}
	// Decodes the sRGB channels of the colour.
	FLinearColor(const FColor& Color);

	// Only declared here, since the class is still incomplete inside its own body; the inline
	// definitions at the end of the header complete them.
	static const FLinearColor White;
	static const FLinearColor Gray;
	static const FLinearColor Black;
	static const FLinearColor Transparent;
	static const FLinearColor Red;
	static const FLinearColor Green;
	static const FLinearColor Blue;
	static const FLinearColor Yellow;

	// Quantises to 8 bits, sRGB-encoded when bSRGB.
	FColor ToFColor(bool bSRGB) const;

	// Alpha is summed too: two opaque colours add up to an alpha of 2.
	FLinearColor operator+(const FLinearColor& C) const { return {R + C.R, G + C.G, B + C.B, A + C.A}; }
	FLinearColor operator-(const FLinearColor& C) const { return {R - C.R, G - C.G, B - C.B, A - C.A}; }
	FLinearColor operator*(const FLinearColor& C) const { return {R * C.R, G * C.G, B * C.B, A * C.A}; }
	FLinearColor operator*(float Scale) const { return {R * Scale, G * Scale, B * Scale, A * Scale}; }
	FLinearColor operator/(float Scale) const { return {R / Scale, G / Scale, B / Scale, A / Scale}; }
	FLinearColor& operator*=(float Scale)
	{
		*this = *this * Scale;
		return *this;
	}
	bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	bool operator!=(const FLinearColor& C) const { return !(*this == C); }
	bool Equals(const FLinearColor& C, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(R - C.R) <= Tolerance && FMath::Abs(G - C.G) <= Tolerance && FMath::Abs(B - C.B) <= Tolerance &&
			FMath::Abs(A - C.A) <= Tolerance;
	}
	FLinearColor GetClamped(float Low = 0.0f, float High = 1.0f) const
	{
		return {FMath::Clamp(R, Low, High), FMath::Clamp(G, Low, High), FMath::Clamp(B, Low, High), FMath::Clamp(A, Low, High)};
	}
};

inline FLinearColor operator*(float Scale, const FLinearColor& C)
{
	return C * Scale;
}

struct FColor
{
	// The member order is the memory layout, so it must not change. Constructor arguments come as
	// R, G, B, A instead: FColor(255, 0, 0) is stored as the bytes 0, 0, 255, 255.
	uint8 B = 0;
	uint8 G = 0;
	uint8 R = 0;
	uint8 A = 0;

	FColor() = default;
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
	explicit FColor(EForceInit) {}

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;

	// No sRGB decoding: a byte of 128 becomes about 0.502.
	FLinearColor ReinterpretAsLinear() const { return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f}; }
	bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	bool operator!=(const FColor& C) const { return !(*this == C); }
};

inline const FLinearColor FLinearColor::White(1.0f, 1.0f, 1.0f, 1.0f);
inline const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f, 1.0f);
inline const FLinearColor FLinearColor::Black(0.0f, 0.0f, 0.0f, 1.0f);
inline const FLinearColor FLinearColor::Transparent(0.0f, 0.0f, 0.0f, 0.0f);
inline const FLinearColor FLinearColor::Red(1.0f, 0.0f, 0.0f, 1.0f);
inline const FLinearColor FLinearColor::Green(0.0f, 1.0f, 0.0f, 1.0f);
inline const FLinearColor FLinearColor::Blue(0.0f, 0.0f, 1.0f, 1.0f);
inline const FLinearColor FLinearColor::Yellow(1.0f, 1.0f, 0.0f, 1.0f);
inline const FColor FColor::White(255, 255, 255, 255);
inline const FColor FColor::Black(0, 0, 0, 255);
inline const FColor FColor::Transparent(0, 0, 0, 0);
