#pragma once

// FPackedNormal: a unit vector in four unsigned bytes X, Y, Z, W, each
// component c stored as trunc(c * 127.5 + 127.5) clamped to 0..255.

#include "Math/Vector4.h"

struct FPackedNormal
{
	uint8 X = 0;
	uint8 Y = 0;
	uint8 Z = 0;
	uint8 W = 0;

	FPackedNormal() = default;
	FPackedNormal(uint8 InX, uint8 InY, uint8 InZ, uint8 InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	FPackedNormal(const FVector& V) : X(Pack(V.X)), Y(Pack(V.Y)), Z(Pack(V.Z)), W(128) {}
	FPackedNormal(const FVector4& V) : X(Pack(V.X)), Y(Pack(V.Y)), Z(Pack(V.Z)), W(Pack(V.W)) {}

	static uint8 Pack(float C) { return static_cast<uint8>(FMath::Clamp(FMath::TruncToInt(C * 127.5f + 127.5f), 0, 255)); }

	bool operator==(const FPackedNormal& N) const { return X == N.X && Y == N.Y && Z == N.Z && W == N.W; }
	bool operator!=(const FPackedNormal& N) const { return !(*this == N); }
};
static_assert(sizeof(FPackedNormal) == 4, "a packed normal is four bytes");
