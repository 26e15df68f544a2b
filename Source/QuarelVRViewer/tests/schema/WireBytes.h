#pragma once

// Hand-made protobuf wire bytes, for inputs that no writer of ours produces.

#include <cstdint>
#include <cstring>
#include <string>

namespace WireBytes
{

enum EWireType
{
	Varint = 0,
	Fixed64 = 1,
	LengthDelimited = 2,
	EndGroup = 4
};

inline std::string VarintBytes(uint64_t Value)
{
	std::string Out;
	do
	{
		uint8_t Byte = Value & 0x7f;
		Value >>= 7;
		Out.push_back(static_cast<char>(Value ? Byte | 0x80 : Byte));
	} while (Value);
	return Out;
}

inline std::string Tag(int Field, EWireType Type)
{
	return VarintBytes((static_cast<uint64_t>(Field) << 3) | Type);
}

inline std::string VarintField(int Field, uint64_t Value)
{
	return Tag(Field, Varint) + VarintBytes(Value);
}

inline std::string DoubleField(int Field, double Value)
{
	char Raw[8];
	std::memcpy(Raw, &Value, 8);
	return Tag(Field, Fixed64) + std::string(Raw, 8);
}

// A string, bytes or nested message field.
inline std::string Field(int Field, const std::string& Payload)
{
	return Tag(Field, LengthDelimited) + VarintBytes(Payload.size()) + Payload;
}

} // namespace WireBytes
