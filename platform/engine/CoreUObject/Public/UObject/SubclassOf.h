#pragma once

// TSubclassOf<T>: a class that is T or derives from it. Holding a class
// that does not derive from T reads as null.

#include "UObject/Class.h"

template <typename T>
class TSubclassOf
{
public:
	TSubclassOf() = default;
	TSubclassOf(UClass* From) : Class(From) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSubclassOf(const TSubclassOf<U>& From) : Class(*From)
	{
	}

	UClass* Get() const { return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr; }
	UClass* operator*() const { return Get(); }
	UClass* operator->() const
	{
		UClass* C = Get();
		check(C);
		return C;
	}
	operator UClass*() const { return Get(); }
	T* GetDefaultObject() const
	{
		UClass* C = Get();
		return C ? C->template GetDefaultObject<T>() : nullptr;
	}

private:
	UClass* Class = nullptr;
};
