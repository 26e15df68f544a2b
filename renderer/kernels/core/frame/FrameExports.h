#pragma once
// The exported swap-chain entry points, for host code (C linkage; each
// dispatches to the processor's kernel build). See SwapChain.h.

extern "C" {
void* SwapChainRGB8__new(int width, int height, int count, void** memory);
void* SwapChainRGBA8__new(int width, int height, int count, void** memory);
void* SwapChainRGBFloat32__new(int width, int height, int count, void** memory);
void* SwapChain__map(void* chain, int index);
int SwapChain__getCount(void* chain);
void SwapChain__unmap(void* chain);
float* SwapChain__mapAlpha(void* chain, int index);
void SwapChain__unmapAlpha(void* chain);
void SwapChain__swap(void* chain);
}
