#pragma once

// FIPv4Address: an IPv4 address in host byte order (A is the first octet).

#include "CoreMinimal.h"

struct FIPv4Address
{
	FIPv4Address() = default;
	explicit FIPv4Address(uint32 InValue) : Value(InValue) {}
	FIPv4Address(uint8 A, uint8 B, uint8 C, uint8 D) : Value(uint32(A) << 24 | uint32(B) << 16 | uint32(C) << 8 | D) {}

	// Exactly four decimal octets 0..255 joined by dots ("127.0.0.1"):
	// no blanks, signs, empty parts, leading zeros or names. False leaves
	// OutAddress untouched.
	static bool Parse(const FString& AddressString, FIPv4Address& OutAddress);
	FString ToString() const;
	bool IsLoopbackAddress() const { return (Value >> 24) == 127; }

	bool operator==(const FIPv4Address& Other) const { return Value == Other.Value; }
	bool operator!=(const FIPv4Address& Other) const { return Value != Other.Value; }

	static const FIPv4Address Any;
	static const FIPv4Address InternalLoopback;

	uint32 Value = 0;
};
