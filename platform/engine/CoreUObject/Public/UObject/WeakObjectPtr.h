#pragma once

// TWeakObjectPtr: refers to an engine object without keeping it; resolves
// to null once the object is marked for destruction (or freed), even if a
// new object later takes its memory or slot. Two weak pointers are equal
// when they were made from the same object.

#include "UObject/Object.h"

namespace StandIn
{
// The live object in that slot with that serial number, or null.
UObject* ResolveWeakObject(int32 ObjectIndex, int32 SerialNumber, bool bEvenIfPendingKill);
void MakeWeakObjectHandle(const UObject* Object, int32& OutIndex, int32& OutSerial);
}

template <typename T>
class TWeakObjectPtr
{
public:
	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(U* Object)
	{
		StandIn::MakeWeakObjectHandle(static_cast<const UObject*>(static_cast<T*>(Object)), ObjectIndex, SerialNumber);
	}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : ObjectIndex(Other.ObjectIndex), SerialNumber(Other.SerialNumber)
	{
	}

	T* Get(bool bEvenIfPendingKill = false) const
	{
		UObject* Object = StandIn::ResolveWeakObject(ObjectIndex, SerialNumber, bEvenIfPendingKill);
		return Object ? static_cast<T*>(Object) : nullptr;
	}
	bool IsValid(bool bEvenIfPendingKill = false) const { return Get(bEvenIfPendingKill) != nullptr; }
	// Made from an object that is gone now (marked for destruction counts as gone unless asked otherwise).
	bool IsStale(bool bIncludingIfPendingKill = true) const { return ObjectIndex != INDEX_NONE && !IsValid(!bIncludingIfPendingKill); }
	bool IsExplicitlyNull() const { return ObjectIndex == INDEX_NONE; }
	void Reset()
	{
		ObjectIndex = INDEX_NONE;
		SerialNumber = 0;
	}
	explicit operator bool() const { return IsValid(); }
	T* operator->() const
	{
		T* Object = Get();
		check(Object);
		return Object;
	}
	T& operator*() const { return *operator->(); }

	template <typename U>
	bool operator==(const TWeakObjectPtr<U>& Other) const
	{
		return ObjectIndex == Other.ObjectIndex && SerialNumber == Other.SerialNumber;
	}
	template <typename U>
	bool operator!=(const TWeakObjectPtr<U>& Other) const
	{
		return !(*this == Other);
	}

	int32 GetObjectIndex() const { return ObjectIndex; }
	int32 GetSerialNumber() const { return SerialNumber; }

private:
	template <typename>
	friend class TWeakObjectPtr;

	int32 ObjectIndex = INDEX_NONE;
	int32 SerialNumber = 0;
};

template <typename T>
uint32 GetTypeHash(const TWeakObjectPtr<T>& Pointer)
{
	return HashCombine(static_cast<uint32>(Pointer.GetObjectIndex()), static_cast<uint32>(Pointer.GetSerialNumber()));
}
