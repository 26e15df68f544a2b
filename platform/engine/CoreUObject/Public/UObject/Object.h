#pragma once

// UObject: the base of every engine object: a name unique within its outer,
// an outer, a class and flags.
//
// Lifetime (there is no reachability-based garbage collector here):
// - An object lives until it is marked for destruction (MarkPendingKill,
//   ConditionalBeginDestroy, or an engine Destroy built on them). Marking an
//   object marks everything whose outer it is, recursively.
// - A marked object counts as gone at once: IsPendingKill() and IsValid()
//   say so, weak object pointers to it no longer resolve, its name is free
//   again, and BeginDestroy() runs once.
// - Its memory stays until the next CollectGarbage(), which frees every
//   marked object that is not in the root set, so plain pointers held by
//   other objects stay safe to test with IsValid() until then. A marked
//   object in the root set is freed once it has left the root set.

#include "CoreMinimal.h"
#include "UObject/ObjectFlags.h"
#include "UObject/ObjectInitializer.h"

#include <atomic>
#include <vector>

class UClass;
class UFunction;
class UPackage;
class UWorld;
struct FFunctionParmsBase;

class UObject
{
public:
	using ThisClass = UObject;

	UObject();
	explicit UObject(const FObjectInitializer& ObjectInitializer);
	// Used by DuplicateObject only: copies the derived class's members and
	// takes the new identity from the duplication under way.
	UObject(const UObject& Source);
	UObject& operator=(const UObject&) = delete;
	virtual ~UObject();

	static UClass* StaticClass();
	static UClass* GetPrivateStaticClass() { return StaticClass(); }

	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	UObject* GetOuter() const { return Outer; }
	UClass* GetClass() const { return Class; }
	// The package at the top of the outer chain.
	UPackage* GetOutermost() const;
	// Outer names down to this one: "Package.Object" and ":" below that.
	FString GetPathName() const;
	template <typename T>
	T* GetTypedOuter() const;
	bool IsIn(const UObject* SomeOuter) const;
	int32 GetUniqueID() const { return InternalIndex; }

	EObjectFlags GetFlags() const { return Flags; }
	bool HasAnyFlags(EObjectFlags Test) const { return (Flags & Test) != 0; }
	// True for class default objects and archetypes (and objects inside them).
	bool IsTemplate() const;

	bool IsA(const UClass* SomeBase) const;
	template <typename T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}

	// The world the object belongs to (through its outers); null outside a world.
	virtual UWorld* GetWorld() const;

	// A new name (null keeps the name) and/or outer (null keeps the outer).
	// A name already taken in the target outer gets a "_N" suffix that makes
	// it free. With REN_Test only reports whether the name is free.
	virtual bool Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr, ERenameFlags Flags = REN_None);

	bool IsPendingKill() const { return bPendingKill; }
	void MarkPendingKill();
	// Counts renames, marks for destruction and frees of any object: what
	// keeps results made from objects' names, outers and validity (a widget
	// window's layout) can tell from it that none of those changed.
	static uint64 GetNameOrLifeChanges() { return NameOrLifeChanges.load(std::memory_order_relaxed); }
	// Marks the object for destruction; false when it already was.
	bool ConditionalBeginDestroy();
	void AddToRoot() { bRooted = true; }
	void RemoveFromRoot() { bRooted = false; }
	bool IsRooted() const { return bRooted; }

	// Hooks: after construction by NewObject, after DuplicateObject, and once
	// when the object is marked for destruction.
	virtual void PostInitProperties() {}
	virtual void PostDuplicate(bool /*bDuplicateForPIE*/) {}
	virtual void BeginDestroy() {}

	// Functions registered by name for this object's class (most derived first).
	UFunction* FindFunction(FName FunctionName) const;
	// Runs a registered function with the parameters in Parms.
	virtual void ProcessEvent(UFunction* Function, FFunctionParmsBase& Parms);

	template <typename T>
	T* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false);

private:
	friend class UClass;
	friend struct FObjectRegistry;

	void Register(FObjectInitializer& Initializer);
	void MarkGone();

	FName Name;
	UObject* Outer = nullptr;
	UClass* Class = nullptr;
	EObjectFlags Flags = RF_NoFlags;
	int32 InternalIndex = INDEX_NONE;
	bool bPendingKill = false;
	bool bRooted = false;
	bool bFreedByCollector = false;
	// Found by its name in its outer (see FObjectRegistry::AddName).
	bool bListedByName = false;
	// This outer's inners are found through the registry's name table, not by going through them.
	bool bInnersInNameTable = false;
	std::vector<UObject*> Inners;
	static inline std::atomic<uint64> NameOrLifeChanges{0};
	static void CountNameOrLifeChange() { NameOrLifeChanges.fetch_add(1, std::memory_order_relaxed); }
};

// The object exists and is not marked for destruction.
inline bool IsValid(const UObject* Object)
{
	return Object && !Object->IsPendingKill();
}

template <typename T>
T* UObject::GetTypedOuter() const
{
	for (UObject* Next = Outer; Next; Next = Next->GetOuter())
	{
		if (T* Typed = dynamic_cast<T*>(Next)) return Typed;
	}
	return nullptr;
}
