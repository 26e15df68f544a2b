/*
 * The factory functions pack a target into two type-erased closures, one that answers whether the
 * target still exists and one that makes the call, plus a raw address kept for identity checks.
 * The Bind functions build a fresh delegate this way and assign it over the old binding. Both ways
 * of executing test liveness first, then run the call closure.
 */
#pragma once

// TDelegate<R(Args...)>: a single-cast delegate. A binding to an engine
// object (BindUObject) or to a shared pointer (BindSP) holds it weakly and
// counts as unbound once the object is gone; Execute on an unbound delegate
// is a checked error, ExecuteIfBound just returns false.
// Extra arguments after the method (payload) are stored and appended to the call.

#include "Delegates/DelegateHandle.h"
#include "Misc/AssertionMacros.h"
#include "Templates/SharedPointer.h"

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// A declaration is enough here because CreateUObject is a template; the full type must be visible
// where that is instantiated.
template <typename T>
class TWeakObjectPtr;

template <typename Signature>
class TDelegate;

template <typename RetType, typename... ParamTypes>
class TDelegate<RetType(ParamTypes...)>
{
public:
	using FFunction = std::function<RetType(ParamTypes...)>;

	TDelegate() = default;

	template <typename UserClass, typename MethodType, typename... VarTypes>
	static TDelegate CreateUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate Result;
		TWeakObjectPtr<UserClass> Weak(Object);
		Result.Bound = Object;
		Result.IsAlive = [Weak]() { return Weak.IsValid(); };
		// The object pointer is looked up at call time. With a payload of 7, Execute(3) calls
		// Method(3, 7) on the object.
		Result.Call = [Weak, Method, Vars...](
						  ParamTypes... Params) -> RetType { return std::invoke(Method, Weak.Get(), std::forward<ParamTypes>(Params)..., Vars...); };
		return Result;
	}
	template <typename UserClass, ESPMode Mode, typename MethodType, typename... VarTypes>
	static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
	{
		return CreateSP(TSharedPtr<UserClass, Mode>(Object), Method, Vars...);
	}
	template <typename UserClass, ESPMode Mode, typename MethodType, typename... VarTypes>
	static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate Result;
		TWeakPtr<UserClass, Mode> Weak(Object);
		Result.Bound = Object.Get();
		Result.IsAlive = [Weak]() { return Weak.IsValid(); };
		Result.Call = [Weak, Method, Vars...](ParamTypes... Params) -> RetType {
			// The strong reference lasts until the method returns, so the object survives even if
			// the method drops the last other reference to it.
			const TSharedPtr<UserClass, Mode> Pinned = Weak.Pin();
			return std::invoke(Method, Pinned.Get(), std::forward<ParamTypes>(Params)..., Vars...);
		};
		return Result;
	}
	template <typename FunctorType, typename... VarTypes>
	static TDelegate CreateLambda(FunctorType&& Functor, VarTypes... Vars)
	{
		TDelegate Result;
		// No lifetime is tracked, so whatever the functor captures by reference or pointer must
		// outlive the binding.
		Result.IsAlive = [] { return true; };
		Result.Call = [Functor = std::forward<FunctorType>(Functor), Vars...](
						  ParamTypes... Params) mutable -> RetType { return Functor(std::forward<ParamTypes>(Params)..., Vars...); };
		return Result;
	}
	template <typename FunctionType, typename... VarTypes>
	static TDelegate CreateStatic(FunctionType Function, VarTypes... Vars)
	{
		return CreateLambda(Function, Vars...);
	}

	template <typename... ArgTypes>
	void BindUObject(ArgTypes&&... Args)
	{
		*this = CreateUObject(std::forward<ArgTypes>(Args)...);
	}
	template <typename... ArgTypes>
	void BindLambda(ArgTypes&&... Args)
	{
		*this = CreateLambda(std::forward<ArgTypes>(Args)...);
	}

	bool IsBound() const { return Call && IsAlive && IsAlive(); }
	bool IsBoundToObject(const void* Object) const { return IsBound() && Bound == Object; }

	RetType Execute(ParamTypes... Params) const
	{
		checkf(IsBound(), TEXT("Execute on an unbound delegate"));
		return Call(std::forward<ParamTypes>(Params)...);
	}
	// Exists for void signatures only, since an unbound delegate would have no value to return.
	template <typename R = RetType, typename = std::enable_if_t<std::is_void_v<R>>>
	bool ExecuteIfBound(ParamTypes... Params) const
	{
		if (!IsBound()) return false;
		Call(std::forward<ParamTypes>(Params)...);
		return true;
	}

private:
	FFunction Call;
	std::function<bool()> IsAlive;
	// Compared, never dereferenced. IsBoundToObject tests liveness first, so a new object at a
	// dead one's address does not match. Stays null for lambdas and static functions.
	const void* Bound = nullptr;
};
