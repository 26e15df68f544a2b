#pragma once

// TMulticastDelegate<void(Args...)>: any number of bindings, called in the
// order they were added (see Delegates/InvocationList.h for what a handler
// may do while a broadcast runs).

#include "Delegates/Delegate.h"
#include "Delegates/InvocationList.h"

template <typename Signature>
class TMulticastDelegate;

template <typename... ParamTypes>
class TMulticastDelegate<void(ParamTypes...)>
{
public:
	using FDelegate = TDelegate<void(ParamTypes...)>;

	FDelegateHandle Add(const FDelegate& Delegate) { return Bindings.Add(Delegate); }
	template <typename... ArgTypes>
	FDelegateHandle AddSP(ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateSP(std::forward<ArgTypes>(Args)...));
	}
	template <typename... ArgTypes>
	FDelegateHandle AddLambda(ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateLambda(std::forward<ArgTypes>(Args)...));
	}
	template <typename... ArgTypes>
	FDelegateHandle AddStatic(ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateStatic(std::forward<ArgTypes>(Args)...));
	}

	bool Remove(FDelegateHandle Handle)
	{
		return Bindings.RemoveWhere([Handle](const FDelegate&, FDelegateHandle Other) { return Other == Handle; }) > 0;
	}
	// Removes every binding to Object; returns how many went.
	int32 RemoveAll(const void* Object)
	{
		return Bindings.RemoveWhere([Object](const FDelegate& D, FDelegateHandle) { return D.IsBoundToObject(Object); });
	}
	void Clear()
	{
		Bindings.RemoveWhere([](const FDelegate&, FDelegateHandle) { return true; });
	}
	bool IsBound() const { return Bindings.IsBound(); }
	bool IsBoundToObject(const void* Object) const
	{
		return Bindings.ContainsWhere([Object](const FDelegate& D) { return D.IsBoundToObject(Object); });
	}

	void Broadcast(ParamTypes... Params) const { Bindings.Broadcast(Params...); }

private:
	StandIn::TInvocationList<FDelegate> Bindings;
};
