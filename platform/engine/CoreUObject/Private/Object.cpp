/*
 * Implements the birth, naming, nesting and death of objects on top of FObjectRegistry. A
 * constructor takes name, class, flags and outer from the current initializer, so an object can be
 * made only while one is open. Marking an object for destruction also marks its inners, but leaves
 * the memory to the collector.
 */
#include "UObject/Object.h"

#include "ObjectRegistry.h"
#include "UObject/Class.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Package.h"

DEFINE_UCLASS(UObject)

namespace
{
FObjectInitializer& TakeInitializer(bool bDuplicating)
{
	FObjectInitializer* Initializer = FObjectInitializer::Get();
	// An initializer serves one object: once Register has set Obj, a second engine object built
	// under it, such as a member, fails this check.
	checkf(Initializer && !Initializer->GetObj(),
		bDuplicating ? TEXT("engine objects are copied with DuplicateObject only") : TEXT("engine objects are made with NewObject"));
	return *Initializer;
}
}

UObject::UObject()
{
	FObjectInitializer& Initializer = TakeInitializer(false);
	checkf(!Initializer.DuplicateSource, TEXT("a duplication must copy its source"));
	Register(Initializer);
}

UObject::UObject(const FObjectInitializer& /*ObjectInitializer*/) : UObject()
{
}

UObject::UObject(const UObject& Source)
{
	FObjectInitializer& Initializer = TakeInitializer(true);
	checkf(Initializer.DuplicateSource == &Source, TEXT("engine objects are copied with DuplicateObject only"));
	Register(Initializer);
}

UObject::~UObject()
{
	CountNameOrLifeChange();
	// The collector has already released the slot and cut the links of the objects it deletes.
	if (!bFreedByCollector) FObjectRegistry::Get().Forget(this);
}

void UObject::Register(FObjectInitializer& Initializer)
{
	Initializer.Obj = this;
	Name = Initializer.Name;
	Class = Initializer.Class;
	Flags = Initializer.Flags;
	FObjectRegistry& Registry = FObjectRegistry::Get();
	InternalIndex = Registry.AddSlot(this);
	FObjectRegistry::LinkToOuter(this, Initializer.Outer);
	// Comes last because AddName files the object under its Outer and Name.
	Registry.AddName(this);
}

UPackage* UObject::GetOutermost() const
{
	const UObject* Top = this;
	while (Top->Outer) Top = Top->Outer;
	return dynamic_cast<UPackage*>(const_cast<UObject*>(Top));
}

FString UObject::GetPathName() const
{
	if (!Outer) return GetName();
	// Only the separator right below the package is a dot, as in /Game/Map.Map:Level.
	return Outer->GetPathName() + (Outer->Outer ? TEXT(":") : TEXT(".")) + GetName();
}

bool UObject::IsIn(const UObject* SomeOuter) const
{
	for (const UObject* Next = Outer; Next; Next = Next->Outer)
	{
		if (Next == SomeOuter) return true;
	}
	return false;
}

bool UObject::IsTemplate() const
{
	for (const UObject* Next = this; Next; Next = Next->Outer)
	{
		if (Next->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) return true;
	}
	return false;
}

bool UObject::IsA(const UClass* SomeBase) const
{
	return Class && Class->IsChildOf(SomeBase);
}

UWorld* UObject::GetWorld() const
{
	return Outer ? Outer->GetWorld() : nullptr;
}

bool UObject::Rename(const TCHAR* NewName, UObject* NewOuter, ERenameFlags RenameFlags)
{
	UObject* TargetOuter = NewOuter ? NewOuter : Outer;
	// An object cannot end up inside itself.
	if (TargetOuter == this || (TargetOuter && TargetOuter->IsIn(this))) return false;
	FObjectRegistry& Registry = FObjectRegistry::Get();
	const FName Wanted = NewName ? FName(NewName) : Name;
	// Passing this as the holder to ignore lets an object keep the name it already has.
	const FName Final = Registry.MakeFreeName(TargetOuter, Wanted, Class, this);
	if (RenameFlags & REN_Test) return Final == Wanted;

	// The name table is keyed by outer and name, so the entry must go before either changes.
	// Objects marked for destruction have no entry and get none.
	if (!bPendingKill) Registry.RemoveName(this);
	FObjectRegistry::UnlinkFromOuter(this);
	FObjectRegistry::LinkToOuter(this, TargetOuter);
	Name = Final;
	if (!bPendingKill) Registry.AddName(this);
	CountNameOrLifeChange();
	return true;
}

void UObject::MarkGone()
{
	if (bPendingKill) return;
	// Set before anything else, so that a repeated call during BeginDestroy returns at once.
	bPendingKill = true;
	CountNameOrLifeChange();
	FObjectRegistry& Registry = FObjectRegistry::Get();
	Registry.RemoveName(this);
	Registry.Marked.push_back(this);
	BeginDestroy();
	// Walks a copy, which stays valid if an inner's teardown changes the list.
	for (UObject* Inner : std::vector<UObject*>(Inners)) Inner->MarkGone();
}

void UObject::MarkPendingKill()
{
	MarkGone();
}

bool UObject::ConditionalBeginDestroy()
{
	if (bPendingKill) return false;
	MarkGone();
	return true;
}

UFunction* UObject::FindFunction(FName FunctionName) const
{
	return Class ? Class->FindFunctionByName(FunctionName) : nullptr;
}

void UObject::ProcessEvent(UFunction* Function, FFunctionParmsBase& Parms)
{
	if (Function) Function->Invoke(this, Parms);
}
