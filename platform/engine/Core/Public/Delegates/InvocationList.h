#pragma once

// The bindings of a multicast delegate, in the order they were added.
// Broadcast walks a copy, so a handler may add or remove bindings (itself
// included) while it runs: removed bindings are not called any more, added
// ones from the next broadcast on. Unbound entries (object gone) are skipped.

#include "Delegates/DelegateHandle.h"

#include <memory>
#include <vector>

namespace StandIn
{
template <typename DelegateType>
class TInvocationList
{
public:
	FDelegateHandle Add(const DelegateType& Delegate)
	{
		auto Entry = std::make_shared<FEntry>();
		Entry->Delegate = Delegate;
		Entry->Handle = FDelegateHandle::Generate();
		Entries.push_back(Entry);
		return Entry->Handle;
	}

	// Removes every binding for which Pred(Delegate, Handle) holds; returns how many went.
	template <typename Predicate>
	int32 RemoveWhere(Predicate Pred)
	{
		int32 Removed = 0;
		for (size_t I = Entries.size(); I-- > 0;)
		{
			if (Pred(Entries[I]->Delegate, Entries[I]->Handle))
			{
				Entries[I]->bRemoved = true;
				Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(I));
				++Removed;
			}
		}
		return Removed;
	}

	template <typename Predicate>
	bool ContainsWhere(Predicate Pred) const
	{
		for (const auto& Entry : Entries)
		{
			if (Pred(Entry->Delegate)) return true;
		}
		return false;
	}

	bool IsBound() const
	{
		return ContainsWhere([](const DelegateType& Delegate) { return Delegate.IsBound(); });
	}

	template <typename... ArgTypes>
	void Broadcast(ArgTypes&... Args) const
	{
		const std::vector<std::shared_ptr<FEntry>> Snapshot = Entries;
		for (const auto& Entry : Snapshot)
		{
			if (!Entry->bRemoved && Entry->Delegate.IsBound()) Entry->Delegate.Execute(Args...);
		}
	}

private:
	struct FEntry
	{
		DelegateType Delegate;
		FDelegateHandle Handle;
		bool bRemoved = false;
	};
	std::vector<std::shared_ptr<FEntry>> Entries;
};
}
