/*
 * Shares ownership of objects by wrapping std::shared_ptr and std::weak_ptr. An object enters
 * through MakeShared or MakeShareable, is held by TSharedPtr, which may be null, or by TSharedRef,
 * which checks for null when made, and is destroyed when the last of these owners lets go. A
 * TWeakPtr watches without owning and must be pinned before the object is used. Conversions and
 * casts hand on the inner standard pointer, so the results share one count.
 */
#pragma once

// TSharedPtr, TSharedRef, TWeakPtr and TSharedFromThis over the standard
// library's reference counting. The ESPMode argument is accepted for source
// compatibility; both modes count references the same (safe) way.

#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

#include <memory>
#include <utility>

// The mode is part of the pointer's type, so a pointer of one mode does not convert to one of the
// other.
enum class ESPMode
{
	NotThreadSafe,
	Fast = NotThreadSafe,
	ThreadSafe
};

template <typename T, ESPMode Mode = ESPMode::NotThreadSafe>
class TSharedRef;
template <typename T, ESPMode Mode = ESPMode::NotThreadSafe>
class TSharedPtr;
template <typename T, ESPMode Mode = ESPMode::NotThreadSafe>
class TWeakPtr;
// The default Mode is given here, so the definition further down must not repeat it.
template <typename T, ESPMode Mode = ESPMode::NotThreadSafe, typename... ArgTypes>
TSharedRef<T, Mode> MakeShared(ArgTypes&&... Args);

namespace StandIn
{
// What MakeShareable returns: converts to a shared pointer or reference of any mode.
template <typename T>
struct TRawPtrProxy
{
	// Not owned yet: a proxy that is never converted leaks the object, and one converted twice
	// starts two separate counts that would both delete it.
	T* Object;
};
}

template <typename T>
StandIn::TRawPtrProxy<T> MakeShareable(T* Object)
{
	return {Object};
}

template <typename T, ESPMode Mode>
class TSharedPtr
{
public:
	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}
	// Starts a new count, so pass an object no other shared pointer owns. The standard pointer
	// remembers U and deletes the object as a U, even when T is a base class.
	template <typename U>
	explicit TSharedPtr(U* Object) : Shared(Object)
	{
	}
	template <typename U>
	TSharedPtr(StandIn::TRawPtrProxy<U> Proxy) : Shared(Proxy.Object)
	{
	}
	template <typename U>
	TSharedPtr(const TSharedPtr<U, Mode>& Other) : Shared(Other.Shared)
	{
	}
	// Takes over the reference without touching the count and leaves Other null.
	template <typename U>
	TSharedPtr(TSharedPtr<U, Mode>&& Other) : Shared(std::move(Other.Shared))
	{
	}
	// Implicit, since a reference can become a pointer without a check; the way back is
	// ToSharedRef, which aborts on null.
	template <typename U>
	TSharedPtr(const TSharedRef<U, Mode>& Other) : Shared(Other.Shared)
	{
	}

	// Gives null for an empty pointer, where operator-> and operator* abort.
	T* Get() const { return Shared.get(); }
	bool IsValid() const { return Shared != nullptr; }
	explicit operator bool() const { return IsValid(); }
	T* operator->() const
	{
		check(IsValid());
		return Shared.get();
	}
	T& operator*() const
	{
		check(IsValid());
		return *Shared;
	}
	void Reset() { Shared.reset(); }
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Shared.use_count()); }
	// False for an empty pointer as well, whose count is 0.
	bool IsUnique() const { return Shared.use_count() == 1; }
	TSharedRef<T, Mode> ToSharedRef() const
	{
		check(IsValid());
		return TSharedRef<T, Mode>(Shared);
	}

	template <typename U>
	bool operator==(const TSharedPtr<U, Mode>& Other) const
	{
		return Shared == Other.Shared;
	}
	template <typename U>
	bool operator!=(const TSharedPtr<U, Mode>& Other) const
	{
		return Shared != Other.Shared;
	}
	bool operator==(std::nullptr_t) const { return !IsValid(); }
	bool operator!=(std::nullptr_t) const { return IsValid(); }

private:
	// Pointers to different types are unrelated classes, so the conversions need friendship to
	// reach each other's Shared.
	template <typename, ESPMode>
	friend class TSharedPtr;
	template <typename, ESPMode>
	friend class TSharedRef;
	template <typename, ESPMode>
	friend class TWeakPtr;
	template <typename U, typename V, ESPMode M>
	friend TSharedPtr<U, M> StaticCastSharedPtr(const TSharedPtr<V, M>&);
	template <typename U, typename V, ESPMode M>
	friend TSharedPtr<U, M> ConstCastSharedPtr(const TSharedPtr<V, M>&);

	// Private, so that std::shared_ptr stays an inner detail; Pin, MakeShared and the casts build
	// their results through constructors like this one.
	explicit TSharedPtr(std::shared_ptr<T> InShared) : Shared(std::move(InShared)) {}

	std::shared_ptr<T> Shared;
};

// A shared reference is never null.
template <typename T, ESPMode Mode>
class TSharedRef
{
public:
	template <typename U>
	explicit TSharedRef(U* Object) : Shared(Object)
	{
		// Runs after Shared has taken the pointer, but a null one aborts before the caller gets
		// the reference.
		check(Object);
	}
	template <typename U>
	TSharedRef(StandIn::TRawPtrProxy<U> Proxy) : Shared(Proxy.Object)
	{
		check(Proxy.Object);
	}
	template <typename U>
	TSharedRef(const TSharedRef<U, Mode>& Other) : Shared(Other.Shared)
	{
	}

	T* Get() const { return Shared.get(); }
	T* operator->() const { return Shared.get(); }
	T& operator*() const { return *Shared; }
	bool IsValid() const { return true; }
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Shared.use_count()); }

	template <typename U>
	bool operator==(const TSharedRef<U, Mode>& Other) const
	{
		return Shared == Other.Shared;
	}
	template <typename U>
	bool operator!=(const TSharedRef<U, Mode>& Other) const
	{
		return Shared != Other.Shared;
	}

private:
	template <typename, ESPMode>
	friend class TSharedPtr;
	template <typename, ESPMode>
	friend class TSharedRef;
	template <typename, ESPMode>
	friend class TWeakPtr;
	template <typename, ESPMode>
	friend class TSharedFromThis;
	template <typename U, ESPMode M, typename... ArgTypes>
	friend TSharedRef<U, M> MakeShared(ArgTypes&&... Args);
	template <typename U, typename V, ESPMode M>
	friend TSharedRef<U, M> StaticCastSharedRef(const TSharedRef<V, M>&);

	// MakeShared, ToSharedRef and StaticCastSharedRef come through here, so the null check covers
	// them too.
	explicit TSharedRef(std::shared_ptr<T> InShared) : Shared(std::move(InShared)) { check(Shared); }

	std::shared_ptr<T> Shared;
};

template <typename T, ESPMode Mode>
class TWeakPtr
{
public:
	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}
	template <typename U>
	TWeakPtr(const TSharedPtr<U, Mode>& Other) : Weak(Other.Shared)
	{
	}
	template <typename U>
	TWeakPtr(const TSharedRef<U, Mode>& Other) : Weak(Other.Shared)
	{
	}
	template <typename U>
	TWeakPtr(const TWeakPtr<U, Mode>& Other) : Weak(Other.Weak)
	{
	}

	// Gives an owner that keeps the object alive while it is held, or null once the object is
	// gone. Test the result of one Pin rather than calling IsValid first, as the last owner may
	// let go in between.
	TSharedPtr<T, Mode> Pin() const { return TSharedPtr<T, Mode>(Weak.lock()); }
	bool IsValid() const { return !Weak.expired(); }
	void Reset() { Weak.reset(); }

	// Two weak pointers are equal when they were made from the same object.
	template <typename U>
	bool operator==(const TWeakPtr<U, Mode>& Other) const
	{
		// Compares the control blocks, not the object addresses, so the answer stays the same
		// after the object has expired. Two empty weak pointers are equal.
		return !Weak.owner_before(Other.Weak) && !Other.Weak.owner_before(Weak);
	}
	template <typename U>
	bool operator!=(const TWeakPtr<U, Mode>& Other) const
	{
		return !(*this == Other);
	}

private:
	template <typename, ESPMode>
	friend class TWeakPtr;
	template <typename, ESPMode>
	friend class TSharedFromThis;

	std::weak_ptr<T> Weak;
};

// Adds the standard shared_from_this(), which works once a shared pointer owns the object; before
// that it throws std::bad_weak_ptr.
template <typename T, ESPMode Mode = ESPMode::NotThreadSafe>
class TSharedFromThis : public std::enable_shared_from_this<T>
{
};

template <typename T, ESPMode Mode, typename... ArgTypes>
TSharedRef<T, Mode> MakeShared(ArgTypes&&... Args)
{
	// std::make_shared calls the constructor itself, so T needs a public one; use
	// MakeShareable(new T(...)) where it is private to the caller's class.
	return TSharedRef<T, Mode>(std::make_shared<T>(std::forward<ArgTypes>(Args)...));
}

template <typename T, typename U, ESPMode Mode>
TSharedPtr<T, Mode> StaticCastSharedPtr(const TSharedPtr<U, Mode>& Pointer)
{
	// The result shares the source's count, and null stays null. Nothing is checked at run time,
	// so the object must really be a T.
	return TSharedPtr<T, Mode>(std::static_pointer_cast<T>(Pointer.Shared));
}

template <typename T, typename U, ESPMode Mode>
TSharedPtr<T, Mode> ConstCastSharedPtr(const TSharedPtr<U, Mode>& Pointer)
{
	return TSharedPtr<T, Mode>(std::const_pointer_cast<T>(Pointer.Shared));
}

template <typename T, typename U, ESPMode Mode>
TSharedRef<T, Mode> StaticCastSharedRef(const TSharedRef<U, Mode>& Reference)
{
	return TSharedRef<T, Mode>(std::static_pointer_cast<T>(Reference.Shared));
}

template <typename T, ESPMode Mode>
uint32 GetTypeHash(const TSharedPtr<T, Mode>& Pointer)
{
	// Hashes the address, in line with operator==, so two objects with equal contents are
	// different keys.
	return GetTypeHash(Pointer.Get());
}

template <typename T, ESPMode Mode>
uint32 GetTypeHash(const TSharedRef<T, Mode>& Reference)
{
	return GetTypeHash(Reference.Get());
}
