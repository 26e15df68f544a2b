#pragma once

// The parameter record of a call by name: the arguments and a slot for the
// result. A registered function only takes a record whose parameter and
// result types (without references and const) are exactly its own.

#include "CoreMinimal.h"

#include <tuple>
#include <type_traits>
#include <typeindex>
#include <variant>

struct FFunctionParmsBase
{
	virtual ~FFunctionParmsBase() = default;
	virtual std::type_index GetSignature() const = 0;
};

template <typename RetType, typename... ParamTypes>
struct TFunctionParms final : FFunctionParmsBase
{
	static_assert((std::is_same_v<ParamTypes, std::decay_t<ParamTypes>> && ...), "parameter records hold plain values");
	using FResult = std::conditional_t<std::is_void_v<RetType>, std::monostate, RetType>;

	template <typename... ArgTypes>
	explicit TFunctionParms(ArgTypes&&... InArgs) : Args(std::forward<ArgTypes>(InArgs)...)
	{
	}

	static std::type_index Signature() { return typeid(TFunctionParms); }
	std::type_index GetSignature() const override { return Signature(); }

	std::tuple<ParamTypes...> Args;
	FResult Result{};
};

template <typename RetType, typename... ParamTypes>
using TFunctionParmsFor = TFunctionParms<std::decay_t<RetType>, std::decay_t<ParamTypes>...>;
