#pragma once

// Cast<T>: the object as T (a class or an interface), or null.

#include "UObject/Object.h"

template <typename To, typename From>
To* Cast(From* Object)
{
	return Object ? dynamic_cast<To*>(Object) : nullptr;
}

template <typename To, typename From>
const To* Cast(const From* Object)
{
	return Object ? dynamic_cast<const To*>(Object) : nullptr;
}

template <typename To, typename From>
To* CastChecked(From* Object)
{
	To* Result = Cast<To>(Object);
	checkf(Result, TEXT("CastChecked failed"));
	return Result;
}

// The same object only when its class is exactly T's.
template <typename To, typename From>
To* ExactCast(From* Object)
{
	return Object && Object->GetClass() == To::StaticClass() ? static_cast<To*>(Object) : nullptr;
}
