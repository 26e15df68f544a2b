/*
 * Keeps a stack of open object constructions for each thread. Scopes push and pop, so a nested
 * construction sees its own initializer and the outer one becomes current again afterwards.
 */
#include "UObject/ObjectInitializer.h"

#include <vector>

namespace
{
std::vector<FObjectInitializer*>& ConstructionStack()
{
	thread_local std::vector<FObjectInitializer*> Stack;
	return Stack;
}
}

FObjectInitializer* FObjectInitializer::Get()
{
	auto& Stack = ConstructionStack();
	return Stack.empty() ? nullptr : Stack.back();
}

FObjectConstructionScope::FObjectConstructionScope(FObjectInitializer& Initializer)
{
	ConstructionStack().push_back(&Initializer);
}

FObjectConstructionScope::~FObjectConstructionScope()
{
	ConstructionStack().pop_back();
}

bool IsInObjectConstructor()
{
	return !ConstructionStack().empty();
}
