#pragma once

// Fixed-width integers, the engine's character type and text literals.
// TCHAR is wchar_t (32-bit here), so wide C library calls take engine text.

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

using ANSICHAR = char;
using WIDECHAR = wchar_t;
using TCHAR = wchar_t;
using UTF8CHAR = char;

using SIZE_T = std::size_t;
using SSIZE_T = std::ptrdiff_t;
using PTRINT = std::intptr_t;
using UPTRINT = std::uintptr_t;

// Two steps, so that a macro argument (TEXT(SOME_MACRO)) is expanded first.
#define TEXT_PASTE(x) L##x
#define TEXT(x) TEXT_PASTE(x)

#define FORCEINLINE inline
#define FORCENOINLINE __attribute__((noinline))

constexpr int32 INDEX_NONE = -1;

constexpr int32 MAX_int32 = INT32_MAX;
constexpr int32 MIN_int32 = INT32_MIN;
constexpr uint32 MAX_uint32 = UINT32_MAX;
constexpr uint8 MAX_uint8 = UINT8_MAX;
constexpr uint16 MAX_uint16 = UINT16_MAX;
constexpr float MAX_flt = 3.402823466e+38F;

// Constructor tags: ForceInit/ForceInitToZero ask for a zeroed value.
enum EForceInit
{
	ForceInit,
	ForceInitToZero
};
