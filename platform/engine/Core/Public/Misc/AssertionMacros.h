/*
 * Turns a failed condition into a call that carries the expression's text, file and line. The
 * check family expands to statements and ends in AssertFailed, which does not return; the ensure
 * family expands to a bool expression, so it can stand inside an if condition. None of the macros
 * depends on a build setting here, so their expressions are evaluated in every build.
 */
#pragma once

// check/checkf/verify abort with the failed expression; ensure reports once
// and lets the caller go on. They guard programming errors, not input.

#include "CoreTypes.h"

namespace StandIn
{
[[noreturn]] void AssertFailed(const char* Expression, const char* File, int Line, const TCHAR* Message);
// The result becomes the value of the ensure expression on its first failure.
bool EnsureFailed(const char* Expression, const char* File, int Line, const TCHAR* Message);
}

// The do/while (0) makes the expansion one statement that takes a semicolon, so it can stand
// unbraced between if and else.
#define check(expr)                                                                                                                                  \
	do                                                                                                                                               \
	{                                                                                                                                                \
		if (!(expr)) ::StandIn::AssertFailed(#expr, __FILE__, __LINE__, nullptr);                                                                    \
	} while (0)
#define checkf(expr, message)                                                                                                                        \
	do                                                                                                                                               \
	{                                                                                                                                                \
		if (!(expr)) ::StandIn::AssertFailed(#expr, __FILE__, __LINE__, message);                                                                    \
	} while (0)
// Same as check: the expression runs exactly once, so it may have side effects the program needs.
#define verify(expr) check(expr)
#define checkNoEntry() ::StandIn::AssertFailed("unreachable code", __FILE__, __LINE__, nullptr)
// Each place of use gets its own lambda and so its own bReported. On the first failure there the
// lambda returns true and EnsureFailed runs; on the second it returns false, && stops, and the
// whole expression is false without a report. The tested expression stays outside the captureless
// lambda, so it can use local variables.
#define ensure(expr)                                                                                                                                 \
	((expr) || ([]() {                                                                                                                               \
		static bool bReported = false;                                                                                                               \
		bool bFirst = !bReported;                                                                                                                    \
		bReported = true;                                                                                                                            \
		return bFirst;                                                                                                                               \
	}() && ::StandIn::EnsureFailed(#expr, __FILE__, __LINE__, nullptr)))
// As ensure, but message is evaluated just for the one failure that is reported.
#define ensureMsgf(expr, message)                                                                                                                    \
	((expr) || ([]() {                                                                                                                               \
		static bool bReported = false;                                                                                                               \
		bool bFirst = !bReported;                                                                                                                    \
		bReported = true;                                                                                                                            \
		return bFirst;                                                                                                                               \
	}() && ::StandIn::EnsureFailed(#expr, __FILE__, __LINE__, message)))
