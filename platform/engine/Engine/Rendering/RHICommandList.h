#pragma once

// The command list that render commands receive. Headless: commands act on
// the stand-in RHI directly, so the list carries nothing; it exists so that
// render code reads as it does against a real RHI.

class FRHICommandListImmediate
{
};

class FRHICommandListExecutor
{
public:
	static FRHICommandListImmediate& GetImmediateCommandList();
};
