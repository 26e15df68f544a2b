/*
 * The macros expand to plain using aliases of TDelegate or TMulticastDelegate, so no new class is
 * made: two names declared with the same signature are one type and can be assigned to each other.
 * They work at namespace, class or function scope.
 */
#pragma once

// DECLARE_DELEGATE* and DECLARE_MULTICAST_DELEGATE* name a native delegate
// type. Parameters are types only (no names), as in
//   DECLARE_DELEGATE_OneParam(FOnCircleMenuClick, int32);

#include "Delegates/MulticastDelegate.h"

// A parameter type with a bare comma, such as TPair<int32, float>, is split by the preprocessor
// into two macro arguments; give it an alias first.
#define DECLARE_DELEGATE(Name) using Name = TDelegate<void()>
#define DECLARE_DELEGATE_OneParam(Name, T1) using Name = TDelegate<void(T1)>
#define DECLARE_DELEGATE_TwoParams(Name, T1, T2) using Name = TDelegate<void(T1, T2)>
#define DECLARE_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TDelegate<void(T1, T2, T3)>
#define DECLARE_DELEGATE_FourParams(Name, T1, T2, T3, T4) using Name = TDelegate<void(T1, T2, T3, T4)>
#define DECLARE_DELEGATE_FiveParams(Name, T1, T2, T3, T4, T5) using Name = TDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_DELEGATE_SixParams(Name, T1, T2, T3, T4, T5, T6) using Name = TDelegate<void(T1, T2, T3, T4, T5, T6)>

// The return type comes before the name here. These have no multicast counterpart, because
// TMulticastDelegate is defined only for void signatures.
#define DECLARE_DELEGATE_RetVal(R, Name) using Name = TDelegate<R()>
#define DECLARE_DELEGATE_RetVal_OneParam(R, Name, T1) using Name = TDelegate<R(T1)>
#define DECLARE_DELEGATE_RetVal_TwoParams(R, Name, T1, T2) using Name = TDelegate<R(T1, T2)>
#define DECLARE_DELEGATE_RetVal_ThreeParams(R, Name, T1, T2, T3) using Name = TDelegate<R(T1, T2, T3)>

#define DECLARE_MULTICAST_DELEGATE(Name) using Name = TMulticastDelegate<void()>
#define DECLARE_MULTICAST_DELEGATE_OneParam(Name, T1) using Name = TMulticastDelegate<void(T1)>
#define DECLARE_MULTICAST_DELEGATE_TwoParams(Name, T1, T2) using Name = TMulticastDelegate<void(T1, T2)>
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TMulticastDelegate<void(T1, T2, T3)>
#define DECLARE_MULTICAST_DELEGATE_FourParams(Name, T1, T2, T3, T4) using Name = TMulticastDelegate<void(T1, T2, T3, T4)>
#define DECLARE_MULTICAST_DELEGATE_FiveParams(Name, T1, T2, T3, T4, T5) using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_MULTICAST_DELEGATE_SixParams(Name, T1, T2, T3, T4, T5, T6) using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6)>

// Shared aliases for callbacks without parameters.
DECLARE_DELEGATE(FSimpleDelegate);
DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate);
