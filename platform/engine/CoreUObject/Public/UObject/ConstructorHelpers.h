#pragma once

// Content look-ups for object constructors. They are valid only while a
// constructor runs; used anywhere else they find nothing (and say so once).

#include "UObject/SubclassOf.h"
#include "UObject/UObjectGlobals.h"

namespace ConstructorHelpers
{
namespace Private
{
bool CheckInsideConstructor(const TCHAR* Path);
}

template <typename T>
struct FObjectFinder
{
	T* Object = nullptr;

	explicit FObjectFinder(const TCHAR* ObjectToFind)
	{
		if (Private::CheckInsideConstructor(ObjectToFind)) Object = LoadObject<T>(nullptr, ObjectToFind);
	}
	bool Succeeded() const { return Object != nullptr; }
};

template <typename T>
struct FClassFinder
{
	TSubclassOf<T> Class;

	explicit FClassFinder(const TCHAR* ClassToFind)
	{
		if (Private::CheckInsideConstructor(ClassToFind)) Class = StaticLoadClass(T::StaticClass(), nullptr, ClassToFind);
	}
	bool Succeeded() const { return *Class != nullptr; }
};
}
