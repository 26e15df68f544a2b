/*
 * Supplies the constants and scalar functions on which the vector and colour types build, mostly
 * as thin wrappers of the C library. The templates take one type for all their arguments, so mixed
 * types need a cast. Asin, Acos and Fmod replace some inputs that would otherwise give NaN.
 */
#pragma once

// FMath: scalar helpers. Angles of the trigonometric functions are radians;
// Rotators elsewhere use degrees.

#include "CoreTypes.h"

#include <cmath>

constexpr float PI = 3.1415926535897932f;
constexpr float HALF_PI = 1.57079632679f;
constexpr float INV_PI = 0.31830988618f;
constexpr float SMALL_NUMBER = 1.e-8f;
constexpr float KINDA_SMALL_NUMBER = 1.e-4f;
constexpr float BIG_NUMBER = 3.4e+38f;

struct FMath
{
	template <typename T>
	static constexpr T Min(const T A, const T B)
	{
		// A comparison with NaN is false, so a NaN on either side yields B here, but A in Max.
		return A < B ? A : B;
	}
	template <typename T>
	static constexpr T Max(const T A, const T B)
	{
		return A < B ? B : A;
	}
	template <typename T>
	static constexpr T Clamp(const T X, const T Low, const T High)
	{
		// Low is tested first and wins if the bounds are reversed; a NaN X fails both tests and
		// yields High.
		return X < Low ? Low : (X < High ? X : High);
	}
	template <typename T>
	static constexpr T Abs(const T A)
	{
		return A < T(0) ? -A : A;
	}
	template <typename T>
	static constexpr T Sign(const T A)
	{
		return A > T(0) ? T(1) : (A < T(0) ? T(-1) : T(0));
	}

	static float Sqrt(float Value) { return std::sqrt(Value); }
	// Zero gives infinity, which is why the vector types test the squared length before calling
	// this.
	static float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
	static float Sin(float Value) { return std::sin(Value); }
	static float Cos(float Value) { return std::cos(Value); }
	// Inputs outside [-1, 1] are clamped instead of giving NaN.
	static float Asin(float Value) { return std::asin(Clamp(Value, -1.0f, 1.0f)); }
	static float Acos(float Value) { return std::acos(Clamp(Value, -1.0f, 1.0f)); }
	static float Atan2(float Y, float X) { return std::atan2(Y, X); }
	static void SinCos(float* ScalarSin, float* ScalarCos, float Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}
	static float Loge(float Value) { return std::log(Value); }
	static float Pow(float A, float B) { return std::pow(A, B); }
	// The result keeps the sign of X: Fmod(-7, 3) is -1.
	static float Fmod(float X, float Y) { return Y == 0.0f ? 0.0f : std::fmod(X, Y); }

	// Rounds toward zero: -1.5 gives -1, where FloorToInt gives -2. In all three integer
	// conversions the rounded value must fit int32, or the cast is undefined.
	static int32 TruncToInt(float Value) { return static_cast<int32>(Value); }
	static int32 FloorToInt(float Value) { return static_cast<int32>(std::floor(Value)); }
	static float FloorToFloat(float Value) { return std::floor(Value); }
	static int32 CeilToInt(float Value) { return static_cast<int32>(std::ceil(Value)); }

	static bool IsNaN(float Value) { return std::isnan(Value); }
	static bool IsFinite(float Value) { return std::isfinite(Value); }

	static constexpr float DegreesToRadians(float Degrees) { return Degrees * (PI / 180.0f); }
	static constexpr float RadiansToDegrees(float Radians) { return Radians * (180.0f / PI); }
	// An angle in degrees moved into (-180, 180].
	static float UnwindDegrees(float Degrees);

	// The process-wide pseudo-random sequence (the C library's, never seeded).
	static int32 Rand();
};
