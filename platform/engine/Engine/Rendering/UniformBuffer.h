#pragma once

// Uniform buffers: a shader parameter record handed to the GPU. Headless,
// the buffer keeps a copy of the record, which tests read back.

#include "Rendering/RHIResources.h"

enum EUniformBufferUsage
{
	UniformBuffer_SingleDraw,
	UniformBuffer_SingleFrame,
	UniformBuffer_MultiFrame
};

template <typename T>
class TRHIUniformBufferContents : public FRHIUniformBuffer
{
public:
	explicit TRHIUniformBufferContents(const T& InContents) : Contents(InContents) {}
	const T Contents;
};

template <typename T>
class TUniformBufferRef : public FUniformBufferRHIRef
{
public:
	TUniformBufferRef() = default;

	static TUniformBufferRef CreateUniformBufferImmediate(const T& Value, EUniformBufferUsage /*Usage*/)
	{
		TUniformBufferRef Ref;
		static_cast<FUniformBufferRHIRef&>(Ref) = new TRHIUniformBufferContents<T>(Value);
		return Ref;
	}
};

// The record a uniform buffer holds, or null when it holds another kind (or none).
template <typename T>
const T* GetUniformBufferContents(const FRHIUniformBuffer* Buffer)
{
	const auto* Typed = dynamic_cast<const TRHIUniformBufferContents<T>*>(Buffer);
	return Typed ? &Typed->Contents : nullptr;
}
