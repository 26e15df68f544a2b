/*
 * Tracks live objects: the slot each holds, how it is found by name inside its outer, and when
 * marked ones are freed. A weak reference is a slot index with a serial, so reusing a slot does
 * not revive old references. Inners of a small outer are found by scanning; those of a crowded
 * outer, and objects without an outer, through the Names table. bListedByName tells whether an
 * object currently answers to its name. An object must be linked to its outer before its name is
 * added, and its name removed before it is unlinked.
 */
#include "ObjectRegistry.h"

#include "UObject/Class.h"
#include "UObject/Package.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>

FObjectRegistry& FObjectRegistry::Get()
{
	// Never destroyed: objects alive at exit stay reachable (and valid) through it.
	static FObjectRegistry* const Registry = new FObjectRegistry();
	return *Registry;
}

int32 FObjectRegistry::AddSlot(UObject* Object)
{
	int32 Index;
	if (!FreeSlots.empty())
	{
		Index = FreeSlots.back();
		FreeSlots.pop_back();
	}
	else
	{
		Index = static_cast<int32>(Slots.size());
		Slots.emplace_back();
	}
	Slots[Index].Object = Object;
	++Changes;
	return Index;
}

void FObjectRegistry::ReleaseSlot(int32 Index)
{
	if (Index < 0 || Index >= static_cast<int32>(Slots.size())) return;
	Slots[Index].Object = nullptr;
	// A reference made while the serial was 1 fails in Resolve once it is 2, even after another
	// object takes the slot.
	++Slots[Index].Serial;
	FreeSlots.push_back(Index);
	++Changes;
}

UObject* FObjectRegistry::Resolve(int32 Index, int32 Serial, bool bEvenIfPendingKill) const
{
	if (Index < 0 || Index >= static_cast<int32>(Slots.size())) return nullptr;
	const FSlot& Slot = Slots[Index];
	if (Slot.Serial != Serial || !Slot.Object) return nullptr;
	return bEvenIfPendingKill || !Slot.Object->IsPendingKill() ? Slot.Object : nullptr;
}

UObject* FObjectRegistry::FindByName(const UObject* Outer, FName Name) const
{
	if (UsesNameTable(Outer))
	{
		const auto Found = Names.find(FNameKey(Outer, Name));
		return Found == Names.end() ? nullptr : Found->second;
	}
	for (UObject* Inner : Outer->Inners)
	{
		if (HasName(Inner, Name)) return Inner;
	}
	return nullptr;
}

// One object per name and outer is found: the one named last.
void FObjectRegistry::AddName(UObject* Object)
{
	UObject* Outer = Object->Outer;
	if (UsesNameTable(Outer))
	{
		ListInNameTable(Object);
		return;
	}
	for (UObject* Inner : Outer->Inners)
	{
		// The newcomer takes the name over; the earlier holder remains an inner but is no longer
		// found by it.
		if (Inner != Object && HasName(Inner, Object->Name)) Inner->bListedByName = false;
	}
	Object->bListedByName = true;
	// With 16 inners the scan is still used; the 17th sets the flag and copies the listed ones
	// into the table, where later lookups go.
	if (Outer->Inners.size() <= InnersSearchedInPlace) return;
	Outer->bInnersInNameTable = true;
	for (UObject* Inner : Outer->Inners)
	{
		if (Inner->bListedByName) Names.insert_or_assign(FNameKey(Outer, Inner->Name), Inner);
	}
}

void FObjectRegistry::ListInNameTable(UObject* Object)
{
	const auto [Entry, bAdded] = Names.try_emplace(FNameKey(Object->Outer, Object->Name), Object);
	if (!bAdded && Entry->second != Object)
	{
		Entry->second->bListedByName = false;
		Entry->second = Object;
	}
	Object->bListedByName = true;
}

void FObjectRegistry::RemoveName(UObject* Object)
{
	// An object that lost its name to a later one must not erase the new holder's entry.
	if (!Object->bListedByName) return;
	Object->bListedByName = false;
	if (UsesNameTable(Object->Outer)) Names.erase(FNameKey(Object->Outer, Object->Name));
}

FName FObjectRegistry::MakeFreeName(const UObject* Outer, FName Name, UClass* Class, const UObject* Ignore) const
{
	auto IsFree = [&](FName Candidate) {
		const UObject* Holder = FindByName(Outer, Candidate);
		return !Holder || Holder == Ignore;
	};
	// Base_N names keep the base's entry in the name table.
	if (Name.IsNone())
	{
		const FName Base = Class ? Class->GetFName() : FName(TEXT("Object"));
		while (true)
		{
			const FName Candidate(Base, Class ? Class->TakeUniqueNameIndex() : 0);
			if (IsFree(Candidate)) return Candidate;
		}
	}
	if (IsFree(Name)) return Name;
	for (int32 Suffix = 1;; ++Suffix)
	{
		const FName Candidate(Name, Suffix);
		if (IsFree(Candidate)) return Candidate;
	}
}

void FObjectRegistry::LinkToOuter(UObject* Object, UObject* NewOuter)
{
	Object->Outer = NewOuter;
	if (!NewOuter) return;
	// Most outers hold a handful (an actor's components): one allocation for them.
	if (NewOuter->Inners.empty()) NewOuter->Inners.reserve(4);
	NewOuter->Inners.push_back(Object);
}

void FObjectRegistry::UnlinkFromOuter(UObject* Object)
{
	if (UObject* Outer = Object->Outer)
	{
		auto& Inners = Outer->Inners;
		Inners.erase(std::remove(Inners.begin(), Inners.end(), Object), Inners.end());
	}
	Object->Outer = nullptr;
}

void FObjectRegistry::CollectGarbage()
{
	++Collections;
	std::vector<UObject*> ToFree;
	std::vector<UObject*> StillMarked;
	// Rooted objects stay marked, so a later collection looks at them again.
	for (UObject* Object : Marked) (Object->IsRooted() ? StillMarked : ToFree).push_back(Object);
	Marked = StillMarked;
	if (ToFree.empty()) return;

	const absl::flat_hash_set<UObject*> Freed(ToFree.begin(), ToFree.end());
	UObject* Transient = GetTransientPackage();
	// Slots are released and links cut for the whole batch before the first delete, so no
	// destructor can reach a batch member through a weak reference.
	for (UObject* Object : ToFree)
	{
		ReleaseSlot(Object->InternalIndex);
		// An outer that is freed as well has its whole list cleared below, so unlinking is needed
		// only when the outer stays.
		if (Object->Outer && !Freed.count(Object->Outer)) UnlinkFromOuter(Object);
		// Inners that stay (rooted ones) move to the transient package.
		for (UObject* Inner : std::vector<UObject*>(Object->Inners))
		{
			if (Freed.count(Inner)) continue;
			// The entry is keyed by the outer that is about to go, so it must be removed while
			// Outer is still set.
			RemoveName(Inner);
			Inner->Outer = nullptr;
			LinkToOuter(Inner, Transient);
			// The old name may already be taken in the transient package, so a free one is chosen
			// before the inner is listed there.
			Inner->Name = MakeFreeName(Transient, Inner->Name, Inner->Class);
			if (!Inner->IsPendingKill()) AddName(Inner);
		}
		Object->Inners.clear();
		// Makes ~UObject skip Forget, whose work has been done here.
		Object->bFreedByCollector = true;
	}
	for (UObject* Object : ToFree) delete Object;
}

void FObjectRegistry::Forget(UObject* Object)
{
	ReleaseSlot(Object->InternalIndex);
	RemoveName(Object);
	UnlinkFromOuter(Object);
	// Without this, the next collection would delete the object a second time.
	Marked.erase(std::remove(Marked.begin(), Marked.end(), Object), Marked.end());
	UObject* Transient = GetTransientPackage();
	// Inners outlive an outer that is deleted directly, so they move to the transient package
	// instead of keeping a dangling Outer.
	for (UObject* Inner : std::vector<UObject*>(Object->Inners))
	{
		RemoveName(Inner);
		Inner->Outer = nullptr;
		LinkToOuter(Inner, Transient);
		if (!Inner->IsPendingKill()) AddName(Inner);
	}
	Object->Inners.clear();
}
