#pragma once

// The drawer's shading rule (GLShaders.h) worked out on the CPU for the
// picture tests: the tone curve, and the share of light the specular lobe
// takes.

#include <algorithm>
#include <cmath>

namespace ShadingRule
{
// The tone curve's exposure in every picture.
constexpr float Exposure = 2.0f;

inline float Filmic(float X)
{
	return (X * (0.15f * X + 0.05f) + 0.004f) / (X * (0.15f * X + 0.5f) + 0.06f) - 0.02f / 0.3f;
}

inline float ToneCurve(float Linear)
{
	return Filmic(Exposure * std::max(Linear, 0.0f)) / Filmic(11.2f);
}

// The linear colour the tone curve shows as Shown (0 up to the curve's white, 1).
inline float InverseToneCurve(float Shown)
{
	// F(X) = t is a quadratic in X: A (t - 1) X^2 + (B t - CB) X + (DF t - DE) = 0, its root at or above 0.
	const float T = std::clamp(Shown, 0.0f, 1.0f) * Filmic(11.2f) + 0.02f / 0.3f;
	const double Quadratic = 0.15 * (double(T) - 1.0);
	const double Linear = 0.5 * double(T) - 0.05;
	const double Constant = 0.06 * double(T) - 0.004;
	const double X = std::abs(Quadratic) < 1e-12
		? -Constant / Linear
		: (-Linear - std::sqrt(std::max(Linear * Linear - 4.0 * Quadratic * Constant, 0.0))) / (2.0 * Quadratic);
	return float(std::max(X, 0.0) / Exposure);
}

// F0 x A + B x clamp(50 F0, 0, 1), for one channel's F0 (the rule clamps by the green one).
inline float SpecularAlbedo(float F0, float GreenF0, float Roughness, float NdotV)
{
	const float R[4] = {Roughness * -1.0f + 1.0f, Roughness * -0.0275f + 0.0425f, Roughness * -0.572f + 1.04f, Roughness * 0.022f - 0.04f};
	const float A004 = std::min(R[0] * R[0], std::exp2(-9.28f * NdotV)) * R[0] + R[1];
	const float A = -1.04f * A004 + R[2];
	const float B = 1.04f * A004 + R[3];
	return F0 * A + B * std::clamp(50.0f * GreenF0, 0.0f, 1.0f);
}

// The 8-bit sRGB value of a shown linear colour, decoded.
inline float FromSRGB(int Byte)
{
	const float Value = float(Byte) / 255.0f;
	return Value <= 0.04045f ? Value / 12.92f : std::pow((Value + 0.055f) / 1.055f, 2.4f);
}
}
