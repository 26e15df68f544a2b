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
	static constexpr T Min(const T A, const T B) { return A < B ? A : B; }
	template <typename T>
	static constexpr T Max(const T A, const T B) { return A < B ? B : A; }
	template <typename T>
	static constexpr T Clamp(const T X, const T Low, const T High) { return X < Low ? Low : (X < High ? X : High); }
	template <typename T>
	static constexpr T Abs(const T A) { return A < T(0) ? -A : A; }
	template <typename T>
	static constexpr T Square(const T A) { return A * A; }
	template <typename T>
	static constexpr T Sign(const T A) { return A > T(0) ? T(1) : (A < T(0) ? T(-1) : T(0)); }
	template <typename T, typename U>
	static T Lerp(const T& A, const T& B, const U& Alpha) { return static_cast<T>(A + Alpha * (B - A)); }

	static float Sqrt(float Value) { return std::sqrt(Value); }
	static float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
	static float Sin(float Value) { return std::sin(Value); }
	static float Cos(float Value) { return std::cos(Value); }
	static float Tan(float Value) { return std::tan(Value); }
	// Inputs outside [-1, 1] are clamped instead of giving NaN.
	static float Asin(float Value) { return std::asin(Clamp(Value, -1.0f, 1.0f)); }
	static float Acos(float Value) { return std::acos(Clamp(Value, -1.0f, 1.0f)); }
	static float Atan(float Value) { return std::atan(Value); }
	static float Atan2(float Y, float X) { return std::atan2(Y, X); }
	static void SinCos(float* ScalarSin, float* ScalarCos, float Value) { *ScalarSin = std::sin(Value); *ScalarCos = std::cos(Value); }
	static float Exp(float Value) { return std::exp(Value); }
	static float Loge(float Value) { return std::log(Value); }
	static float Log2(float Value) { return std::log2(Value); }
	static float Pow(float A, float B) { return std::pow(A, B); }
	static float Fmod(float X, float Y) { return Y == 0.0f ? 0.0f : std::fmod(X, Y); }

	static int32 TruncToInt(float Value) { return static_cast<int32>(Value); }
	static float TruncToFloat(float Value) { return std::trunc(Value); }
	static int32 FloorToInt(float Value) { return static_cast<int32>(std::floor(Value)); }
	static float FloorToFloat(float Value) { return std::floor(Value); }
	static int32 CeilToInt(float Value) { return static_cast<int32>(std::ceil(Value)); }
	static float CeilToFloat(float Value) { return std::ceil(Value); }
	static int32 RoundToInt(float Value) { return FloorToInt(Value + 0.5f); }
	static float RoundToFloat(float Value) { return std::floor(Value + 0.5f); }
	static float Frac(float Value) { return Value - std::floor(Value); }

	static bool IsNaN(float Value) { return std::isnan(Value); }
	static bool IsFinite(float Value) { return std::isfinite(Value); }
	static bool IsNearlyEqual(float A, float B, float Tolerance = SMALL_NUMBER) { return Abs(A - B) <= Tolerance; }
	static bool IsNearlyEqual(double A, double B, double Tolerance = SMALL_NUMBER) { return Abs(A - B) <= Tolerance; }
	static bool IsNearlyZero(float Value, float Tolerance = SMALL_NUMBER) { return Abs(Value) <= Tolerance; }

	static constexpr float DegreesToRadians(float Degrees) { return Degrees * (PI / 180.0f); }
	static constexpr float RadiansToDegrees(float Radians) { return Radians * (180.0f / PI); }
	// An angle in degrees moved into (-180, 180].
	static float UnwindDegrees(float Degrees);

	// Moves Current toward Target by Speed times DeltaTime of the remaining gap.
	static float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed);

	// The process-wide pseudo-random sequence (the C library's, unseeded unless RandInit is called).
	static int32 Rand();
	static void RandInit(int32 Seed);
	static float FRand();
	static int32 RandRange(int32 Min, int32 Max);
	static float FRandRange(float Min, float Max);
};
