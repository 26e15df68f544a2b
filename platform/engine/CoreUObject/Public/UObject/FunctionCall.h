#pragma once

// Calls by function name, as blueprint events and name-bound delegates make them.

#include "UObject/Class.h"
#include "UObject/EventArguments.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace StandIn
{
// The function to run for Name on Object: the most derived registration of
// Name, else of Name followed by "_Implementation".
UFunction* FindEventFunction(const UObject* Object, FName Name);

// Output parameters: what the function left in the record goes back to
// the caller's non-const lvalue arguments.
template <typename TupleType, typename... ArgTypes, std::size_t... Index>
void CopyOutputs(TupleType& Stored, std::index_sequence<Index...>, ArgTypes&&... Args)
{
	[[maybe_unused]] auto CopyOne = [](auto&& Target, auto& Value) {
		using TargetType = decltype(Target);
		if constexpr (std::is_lvalue_reference_v<TargetType> && !std::is_const_v<std::remove_reference_t<TargetType>> &&
			std::is_copy_assignable_v<std::remove_reference_t<TargetType>>)
		{
			Target = Value;
		}
	};
	(CopyOne(std::forward<ArgTypes>(Args), std::get<Index>(Stored)), ...);
}
}

// Runs the function registered as Name for the object's class through
// ProcessEvent and returns its result. When no function of that name (or of
// Name_Implementation) is registered - a blueprint event that nothing
// implements - nothing runs and the result is value-initialised. Calling a
// function with other parameter types is a programming error: it is
// reported once and nothing runs.
template <typename RetType = void, typename... ArgTypes>
RetType ProcessEventByName(UObject* Object, FName Name, ArgTypes&&... Args)
{
	using FParms = TFunctionParmsFor<RetType, ArgTypes...>;
	UFunction* Function = IsValid(Object) ? StandIn::FindEventFunction(Object, Name) : nullptr;
	// Blueprint events (an implementable one nothing implements, or a native event) are told to the observer.
	if (StandIn::FEventObserver Observer = StandIn::GetEventObserver();
		Observer && IsValid(Object) && (!Function || Function->HasAnyFunctionFlags(FUNC_BlueprintEvent)))
	{
		Observer(Object, Name, StandIn::DescribeArguments(Args...));
	}
	if (!Function || !ensureMsgf(Function->GetSignature() == FParms::Signature(), TEXT("function called with other parameter types")))
	{
		if constexpr (std::is_void_v<RetType>)
			return;
		else
			return RetType();
	}
	FParms Parms(std::forward<ArgTypes>(Args)...);
	Object->ProcessEvent(Function, Parms);
	StandIn::CopyOutputs(Parms.Args, std::index_sequence_for<ArgTypes...>(), std::forward<ArgTypes>(Args)...);
	if constexpr (!std::is_void_v<RetType>) return Parms.Result;
}
