#pragma once

// Making, duplicating, finding, loading and collecting engine objects.

#include "UObject/Package.h"

namespace StandIn
{
// Constructs an object of Class (T or a subclass) with that outer and name.
// NAME_None gives "<ClassName>_<N>"; a name already taken in the outer gets
// a "_N" suffix that makes it free. Null for an abstract class.
UObject* ConstructObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
UObject* DuplicateObjectInternal(const UObject* Source, UObject* Outer, FName Name);
// Grows whenever an object is made or freed: what was found among the
// objects stays found while it does not change.
uint64 GetObjectChanges();
}

template <typename T>
T* NewObject(UObject* Outer, UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags)
{
	if (!Class || !Class->IsChildOf(T::StaticClass())) return nullptr;
	return static_cast<T*>(StandIn::ConstructObject(Class, Outer, Name, Flags));
}

template <typename T>
T* NewObject(UObject* Outer = GetTransientPackage())
{
	return NewObject<T>(Outer, T::StaticClass());
}

template <typename T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags)
{
	return NewObject<T>(Outer, T::StaticClass(), Name, Flags);
}

template <typename T>
T* FObjectInitializer::CreateDefaultSubobject(UObject* SubobjectOuter, FName SubobjectName, bool bTransient) const
{
	return NewObject<T>(SubobjectOuter, T::StaticClass(), SubobjectName, RF_DefaultSubObject | (bTransient ? RF_Transient : RF_NoFlags));
}

template <typename T>
T* UObject::CreateDefaultSubobject(FName SubobjectName, bool bTransient)
{
	return NewObject<T>(this, T::StaticClass(), SubobjectName, RF_DefaultSubObject | (bTransient ? RF_Transient : RF_NoFlags));
}

// A copy of Source (its class's copy constructor copies every member) under
// a new outer (null: the transient package) and name (NAME_None: an
// automatic one). Null when the class cannot be copied.
template <typename T>
T* DuplicateObject(const T* Source, UObject* Outer, FName Name = NAME_None)
{
	return static_cast<T*>(StandIn::DuplicateObjectInternal(Source, Outer, Name));
}

// Outer may be null when Name is a full path "Package.Object".
UObject* StaticFindObject(UClass* Class, UObject* Outer, const TCHAR* Name, bool bExactClass = false);
template <typename T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, bExactClass));
}

// Content: "/Game/Path/Asset", "/Game/Path/Asset.Asset" or "Kind'/Game/Path/Asset.Asset'".
// Resolved once through the content manifest (Content/ContentManifest.h) and
// kept for the process; null when the asset is not in the manifest, no
// factory makes its kind, or it is not of Class.
UObject* StaticLoadObject(UClass* Class, UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0);
template <typename T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0)
{
	return dynamic_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags));
}
// A class: "/Script/<Module>.<Class>" or a blueprint asset path (with or
// without the "_C" of its generated class). Null unless it derives from BaseClass.
UClass* StaticLoadClass(UClass* BaseClass, UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0);
template <typename T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = 0)
{
	return StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags);
}

// Frees every object marked for destruction that is not in the root set.
void CollectGarbage();
// Objects marked for destruction and not yet freed (rooted ones included).
int32 GetNumObjectsPendingCollection();
// Collections run by this process so far (each CollectGarbage call).
int32 GetGarbageCollectionCount();

template <typename T>
const T* GetDefault()
{
	return T::StaticClass()->template GetDefaultObject<T>();
}
template <typename T>
T* GetMutableDefault()
{
	return T::StaticClass()->template GetDefaultObject<T>();
}
