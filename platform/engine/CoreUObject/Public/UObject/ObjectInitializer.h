#pragma once

// FObjectInitializer: what an object under construction is to become (class,
// outer, name, flags). NewObject makes one and the UObject constructor takes
// it, so engine constructors may take it as an argument or not at all.

#include "Misc/Name.h"
#include "UObject/ObjectFlags.h"

class UClass;
class UObject;

class FObjectInitializer
{
public:
	// With a DuplicateSource the object is made by copying that one (DuplicateObject).
	FObjectInitializer(UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags, const UObject* InDuplicateSource = nullptr)
		: Class(InClass), Outer(InOuter), Name(InName), Flags(InFlags), DuplicateSource(InDuplicateSource)
	{
	}
	FObjectInitializer(const FObjectInitializer&) = delete;
	FObjectInitializer& operator=(const FObjectInitializer&) = delete;

	UObject* GetObj() const { return Obj; }
	template <typename T>
	T* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, bool bTransient = false) const;

	// The innermost object construction now running on this thread, or null.
	static FObjectInitializer* Get();

private:
	friend class UObject;
	friend struct FObjectConstructionScope;

	UClass* Class;
	UObject* Outer;
	FName Name;
	EObjectFlags Flags;
	const UObject* DuplicateSource;
	UObject* Obj = nullptr;
};

// Makes an initializer current for the constructor that runs in its scope.
struct FObjectConstructionScope
{
	explicit FObjectConstructionScope(FObjectInitializer& Initializer);
	~FObjectConstructionScope();
	FObjectConstructionScope(const FObjectConstructionScope&) = delete;
	FObjectConstructionScope& operator=(const FObjectConstructionScope&) = delete;
};

// True while any object constructor runs on this thread.
bool IsInObjectConstructor();
