/*
 * Names std::function for engine code; calling an empty one throws std::bad_function_call.
 */
#pragma once

#include <functional>

template <typename Signature>
using TFunction = std::function<Signature>;
