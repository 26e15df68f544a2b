/*
 * Bit masks for objects, renames and functions; the enum operators go through uint32 and cast
 * back, so a combination keeps its enum type.
 */
#pragma once

#include "CoreTypes.h"

enum EObjectFlags : uint32
{
	RF_NoFlags = 0,
	RF_Public = 1u << 0,
	RF_Standalone = 1u << 1,
	RF_Transactional = 1u << 3,
	RF_ClassDefaultObject = 1u << 4,
	RF_ArchetypeObject = 1u << 5,
	RF_Transient = 1u << 6,
	RF_DefaultSubObject = 1u << 18,
};

inline constexpr EObjectFlags operator|(EObjectFlags A, EObjectFlags B)
{
	return EObjectFlags(uint32(A) | uint32(B));
}
inline constexpr EObjectFlags operator&(EObjectFlags A, EObjectFlags B)
{
	return EObjectFlags(uint32(A) & uint32(B));
}
// Sets the unnamed bits too, so use the result as a mask: Flags &= ~RF_Public turns 0x41 into
// 0x40.
inline constexpr EObjectFlags operator~(EObjectFlags A)
{
	return EObjectFlags(~uint32(A));
}
inline EObjectFlags& operator|=(EObjectFlags& A, EObjectFlags B)
{
	return A = A | B;
}
inline EObjectFlags& operator&=(EObjectFlags& A, EObjectFlags B)
{
	return A = A & B;
}

using ERenameFlags = uint32;
// Rename flags are plain integers, so the built-in operators combine them without overloads.
constexpr ERenameFlags REN_None = 0;
// Only report whether the rename could be done.
constexpr ERenameFlags REN_Test = 1u << 1;
// Accepted for compatibility; there are no redirectors here.
constexpr ERenameFlags REN_DontCreateRedirectors = 1u << 4;

enum EFunctionFlags : uint32
{
	FUNC_None = 0,
	FUNC_Final = 1u << 0,
	FUNC_BlueprintCallable = 1u << 1,
	FUNC_Exec = 1u << 9,
	FUNC_Native = 1u << 10,
	FUNC_Event = 1u << 11,
	FUNC_BlueprintEvent = 1u << 27,
};

// Without this, FUNC_Native | FUNC_Exec (0x600) would be an integer, which does not convert
// implicitly to EFunctionFlags.
inline constexpr EFunctionFlags operator|(EFunctionFlags A, EFunctionFlags B)
{
	return EFunctionFlags(uint32(A) | uint32(B));
}
