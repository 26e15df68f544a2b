#pragma once

// Calls by function name, as blueprint events and name-bound delegates make them.

#include "UObject/Class.h"

namespace StandIn
{
// The function to run for Name on Object: the most derived registration of
// Name, else of Name followed by "_Implementation".
UFunction* FindEventFunction(const UObject* Object, FName Name);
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
	if (!Function || !ensureMsgf(Function->GetSignature() == FParms::Signature(), TEXT("function called with other parameter types")))
	{
		if constexpr (std::is_void_v<RetType>) return;
		else return RetType();
	}
	FParms Parms(std::forward<ArgTypes>(Args)...);
	Object->ProcessEvent(Function, Parms);
	if constexpr (!std::is_void_v<RetType>) return Parms.Result;
}
