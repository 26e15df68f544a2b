/*
 * A single delegate holds a weak object pointer, a function name and, when bound by member
 * pointer, a direct call. Running it prefers the direct call and otherwise goes by name on the
 * target. The multicast form keeps such delegates in an invocation list and tells them apart by
 * object and name, so removal and duplicate checks do not need the member pointer. The macros at
 * the end take the name from the spelling of the member pointer and declare the named delegate
 * types.
 */
#pragma once

// Dynamic delegates: bindings of an engine object and a function name.
//   Delegate.AddDynamic(this, &AQuarel3DObjectNode::OnQuarelMeshVisibilityChanged);
// binds the member function under its name ("OnQuarelMeshVisibilityChanged");
// BindUFunction(Object, Name) binds a function registered by name
// (DEFINE_UFUNCTION) and finds it when the delegate runs. A binding whose
// object is gone is skipped. Broadcast walks a copy of the bindings, so a
// handler may remove bindings (itself included) while it runs; removed
// bindings are not called any more, added ones from the next broadcast on.

#include "UObject/FunctionCall.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Delegates/InvocationList.h"

#include <functional>

// Left undefined, so only a function type such as void(int32) gives a usable delegate, through the
// specialization below.
template <typename Signature>
class TBaseDynamicDelegate;

template <typename RetType, typename... ParamTypes>
class TBaseDynamicDelegate<RetType(ParamTypes...)>
{
public:
	template <typename UserClass, typename MethodType>
	void Internal_BindDynamic(UserClass* Object, MethodType Method, const TCHAR* QualifiedName)
	{
		// Bind clears Direct, so it has to come before the assignment below.
		Bind(Object, StandIn::FunctionNameFromQualified(QualifiedName));
		// The lambda keeps just the member pointer and is handed the object on each call, so the
		// delegate stores no raw object pointer. The cast back to UserClass holds because Target
		// is the object that was bound as one.
		Direct = [Method](UObject* Target, ParamTypes... Params) -> RetType {
			return (static_cast<UserClass*>(Target)->*Method)(std::forward<ParamTypes>(Params)...);
		};
	}
	// Leaves Direct empty and does not check that the function exists; IsBound and Execute go by
	// the name each time.
	void BindUFunction(UObject* Object, const FName& FunctionName) { Bind(Object, FunctionName); }

	bool IsBound() const
	{
		UObject* Target = Object.Get();
		// A live target is not enough: a binding by name also needs its function to be found on
		// that target.
		return Target && (Direct || StandIn::FindEventFunction(Target, FunctionName));
	}
	// The IsBound test keeps an unbound delegate from matching a null Other.
	bool IsBoundToObject(const void* Other) const { return IsBound() && Object.Get() == Other; }
	UObject* GetUObject() const { return Object.Get(); }
	FName GetFunctionName() const { return FunctionName; }

	RetType Execute(ParamTypes... Params) const
	{
		UObject* Target = Object.Get();
		// Checks the target alone; a function name that is not found is left to
		// ProcessEventByName.
		checkf(Target, TEXT("Execute on an unbound dynamic delegate"));
		if (Direct) return Direct(Target, std::forward<ParamTypes>(Params)...);
		return ProcessEventByName<RetType>(Target, FunctionName, std::forward<ParamTypes>(Params)...);
	}
	// Available for void delegates only, as there would be no value to return when nothing is
	// bound. The condition depends on R, so a delegate with a result merely lacks this method
	// instead of failing to compile.
	template <typename R = RetType, typename = std::enable_if_t<std::is_void_v<R>>>
	bool ExecuteIfBound(ParamTypes... Params) const
	{
		if (!IsBound()) return false;
		Execute(std::forward<ParamTypes>(Params)...);
		return true;
	}

	// Same object and function name.
	bool operator==(const TBaseDynamicDelegate& Other) const { return Object == Other.Object && FunctionName == Other.FunctionName; }
	bool operator!=(const TBaseDynamicDelegate& Other) const { return !(*this == Other); }

private:
	// Used by both ways of binding. Resetting Direct keeps a delegate that is bound again by name
	// from calling its former member function.
	void Bind(UObject* InObject, FName InFunctionName)
	{
		Object = InObject;
		FunctionName = InFunctionName;
		Direct = nullptr;
	}

	// Weak, so a binding does not keep its object alive.
	TWeakObjectPtr<UObject> Object;
	FName FunctionName;
	// Empty for a binding by name, which sends Execute down the look-up path.
	std::function<RetType(UObject*, ParamTypes...)> Direct;
};

template <typename Signature>
class TBaseDynamicMulticastDelegate;

// Only void signatures are accepted, since several handlers have no single result to return.
template <typename... ParamTypes>
class TBaseDynamicMulticastDelegate<void(ParamTypes...)>
{
public:
	using FDelegate = TBaseDynamicDelegate<void(ParamTypes...)>;

	template <typename UserClass, typename MethodType>
	void Internal_AddDynamic(UserClass* Object, MethodType Method, const TCHAR* QualifiedName)
	{
		FDelegate Delegate;
		Delegate.Internal_BindDynamic(Object, Method, QualifiedName);
		Add(Delegate);
	}
	template <typename UserClass, typename MethodType>
	void Internal_AddUniqueDynamic(UserClass* Object, MethodType Method, const TCHAR* QualifiedName)
	{
		FDelegate Delegate;
		Delegate.Internal_BindDynamic(Object, Method, QualifiedName);
		AddUnique(Delegate);
	}
	// The member pointer is ignored and the name from the macro finds the binding. &ABase::OnHit
	// and &ADerived::OnHit both reduce to "OnHit", so either spelling removes the same binding of
	// an object.
	template <typename UserClass, typename MethodType>
	void Internal_RemoveDynamic(UserClass* Object, MethodType /*Method*/, const TCHAR* QualifiedName)
	{
		Remove(Object, StandIn::FunctionNameFromQualified(QualifiedName));
	}
	template <typename UserClass, typename MethodType>
	bool Internal_IsAlreadyBound(UserClass* Object, MethodType /*Method*/, const TCHAR* QualifiedName) const
	{
		return Contains(Object, StandIn::FunctionNameFromQualified(QualifiedName));
	}

	// Does not look for duplicates; AddUnique does.
	void Add(const FDelegate& Delegate) { Bindings.Add(Delegate); }
	void AddUnique(const FDelegate& Delegate)
	{
		// Object and name alone decide, so an earlier binding by name also blocks a direct one to
		// the same function.
		if (!Contains(Delegate.GetUObject(), Delegate.GetFunctionName())) Add(Delegate);
	}
	bool Contains(const UObject* Object, FName FunctionName) const
	{
		return Bindings.ContainsWhere([&](const FDelegate& D) { return D.GetUObject() == Object && D.GetFunctionName() == FunctionName; });
	}
	void Remove(const FDelegate& Delegate) { Remove(Delegate.GetUObject(), Delegate.GetFunctionName()); }
	void Remove(const UObject* Object, FName FunctionName)
	{
		Bindings.RemoveWhere([&](const FDelegate& D, FDelegateHandle) { return D.GetUObject() == Object && D.GetFunctionName() == FunctionName; });
	}
	void RemoveAll(const UObject* Object)
	{
		// GetUObject gives null for a binding whose object is gone, so passing null here drops
		// those bindings.
		Bindings.RemoveWhere([&](const FDelegate& D, FDelegateHandle) { return D.GetUObject() == Object; });
	}
	void Clear()
	{
		// Clearing takes the same removal path as Remove, so a handler may also do it during a
		// broadcast.
		Bindings.RemoveWhere([](const FDelegate&, FDelegateHandle) { return true; });
	}
	bool IsBound() const { return Bindings.IsBound(); }

	// Params are passed on without forwarding because several handlers may need them; a value
	// moved into the first would reach the second emptied.
	void Broadcast(ParamTypes... Params) const { Bindings.Broadcast(Params...); }

private:
	StandIn::TInvocationList<FDelegate> Bindings;
};

// FuncName is used twice, as the member pointer and as text. It has to be written out as
// &Class::Method: with a variable holding the pointer, the text would be the variable's name.
#define AddDynamic(UserObject, FuncName) Internal_AddDynamic(UserObject, FuncName, TEXT(#FuncName))
#define AddUniqueDynamic(UserObject, FuncName) Internal_AddUniqueDynamic(UserObject, FuncName, TEXT(#FuncName))
#define RemoveDynamic(UserObject, FuncName) Internal_RemoveDynamic(UserObject, FuncName, TEXT(#FuncName))
#define IsAlreadyBound(UserObject, FuncName) Internal_IsAlreadyBound(UserObject, FuncName, TEXT(#FuncName))
#define BindDynamic(UserObject, FuncName) Internal_BindDynamic(UserObject, FuncName, TEXT(#FuncName))

// DECLARE_DYNAMIC_[MULTICAST_]DELEGATE_<N>Params(Name, Type1, Name1, ...):
// a delegate type of its own; the parameter names document the signature.
#define STANDIN_DYNAMIC(Name, ...)                                                                                                                   \
	class Name : public TBaseDynamicDelegate<__VA_ARGS__>                                                                                            \
	{                                                                                                                                                \
	}
// The using line supplies the final semicolon. As this makes a class and not an alias, two
// delegates with equal signatures stay distinct types.
#define STANDIN_DYNAMIC_MULTICAST(Name, ...)                                                                                                         \
	class Name : public TBaseDynamicMulticastDelegate<__VA_ARGS__>                                                                                   \
	{                                                                                                                                                \
	}

#define DECLARE_DYNAMIC_DELEGATE(Name) STANDIN_DYNAMIC(Name, void())
// The N arguments are dropped: (FOnPick, int32, Index) makes a class FOnPick derived from
// TBaseDynamicDelegate<void(int32)>.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(Name, T1, N1) STANDIN_DYNAMIC(Name, void(T1))
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(Name, T1, N1, T2, N2) STANDIN_DYNAMIC(Name, void(T1, T2))
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) STANDIN_DYNAMIC(Name, void(T1, T2, T3))
// The return type comes before the name in these forms. Without ExecuteIfBound for a non-void R,
// callers test IsBound themselves before Execute.
#define DECLARE_DYNAMIC_DELEGATE_RetVal(R, Name) STANDIN_DYNAMIC(Name, R())
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(R, Name, T1, N1) STANDIN_DYNAMIC(Name, R(T1))
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(R, Name, T1, N1, T2, N2) STANDIN_DYNAMIC(Name, R(T1, T2))

#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) STANDIN_DYNAMIC_MULTICAST(Name, void())
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, N1) STANDIN_DYNAMIC_MULTICAST(Name, void(T1))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, N1, T2, N2) STANDIN_DYNAMIC_MULTICAST(Name, void(T1, T2))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) STANDIN_DYNAMIC_MULTICAST(Name, void(T1, T2, T3))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4) STANDIN_DYNAMIC_MULTICAST(Name, void(T1, T2, T3, T4))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5)                                                  \
	STANDIN_DYNAMIC_MULTICAST(Name, void(T1, T2, T3, T4, T5))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6)                                           \
	STANDIN_DYNAMIC_MULTICAST(Name, void(T1, T2, T3, T4, T5, T6))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SevenParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7)                                 \
	STANDIN_DYNAMIC_MULTICAST(Name, void(T1, T2, T3, T4, T5, T6, T7))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_EightParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8)                         \
	STANDIN_DYNAMIC_MULTICAST(Name, void(T1, T2, T3, T4, T5, T6, T7, T8))
