#pragma once

// TMulticastDelegate<void(Args...)>: any number of bindings, called in the
// order they were added. Broadcast walks a copy of the bindings, so a
// handler may add or remove bindings (itself included) while it runs:
// removed bindings are not called any more, added ones from the next
// broadcast on. Bindings whose object is gone are skipped.

#include "Delegates/Delegate.h"

#include <memory>
#include <vector>

template <typename Signature>
class TMulticastDelegate;

template <typename... ParamTypes>
class TMulticastDelegate<void(ParamTypes...)>
{
public:
	using FDelegate = TDelegate<void(ParamTypes...)>;

	FDelegateHandle Add(const FDelegate& Delegate)
	{
		auto Entry = std::make_shared<FEntry>();
		Entry->Delegate = Delegate;
		Entry->Handle = FDelegateHandle::Generate();
		Entries.push_back(Entry);
		return Entry->Handle;
	}
	template <typename... ArgTypes>
	FDelegateHandle AddUObject(ArgTypes&&... Args) { return Add(FDelegate::CreateUObject(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes>
	FDelegateHandle AddRaw(ArgTypes&&... Args) { return Add(FDelegate::CreateRaw(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes>
	FDelegateHandle AddSP(ArgTypes&&... Args) { return Add(FDelegate::CreateSP(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes>
	FDelegateHandle AddLambda(ArgTypes&&... Args) { return Add(FDelegate::CreateLambda(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes>
	FDelegateHandle AddStatic(ArgTypes&&... Args) { return Add(FDelegate::CreateStatic(std::forward<ArgTypes>(Args)...)); }

	bool Remove(FDelegateHandle Handle)
	{
		for (size_t I = 0; I < Entries.size(); ++I)
		{
			if (Entries[I]->Handle == Handle)
			{
				Entries[I]->bRemoved = true;
				Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(I));
				return true;
			}
		}
		return false;
	}
	// Removes every binding to Object; returns how many went.
	int32 RemoveAll(const void* Object)
	{
		int32 Removed = 0;
		for (size_t I = Entries.size(); I-- > 0;)
		{
			if (Entries[I]->Delegate.IsBoundToObject(Object))
			{
				Entries[I]->bRemoved = true;
				Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(I));
				++Removed;
			}
		}
		return Removed;
	}
	void Clear()
	{
		for (const auto& Entry : Entries) Entry->bRemoved = true;
		Entries.clear();
	}
	bool IsBound() const
	{
		for (const auto& Entry : Entries)
		{
			if (Entry->Delegate.IsBound()) return true;
		}
		return false;
	}
	bool IsBoundToObject(const void* Object) const
	{
		for (const auto& Entry : Entries)
		{
			if (Entry->Delegate.IsBoundToObject(Object)) return true;
		}
		return false;
	}

	void Broadcast(ParamTypes... Params) const
	{
		const std::vector<std::shared_ptr<FEntry>> Snapshot = Entries;
		for (const auto& Entry : Snapshot)
		{
			if (!Entry->bRemoved && Entry->Delegate.IsBound()) Entry->Delegate.Execute(Params...);
		}
	}

private:
	struct FEntry
	{
		FDelegate Delegate;
		FDelegateHandle Handle;
		bool bRemoved = false;
	};
	std::vector<std::shared_ptr<FEntry>> Entries;
};
