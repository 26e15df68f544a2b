#pragma once

// The per-primitive shader parameters of a draw.

#include "Rendering/UniformBuffer.h"

struct FPrimitiveUniformShaderParameters
{
	FMatrix LocalToWorld = FMatrix::Identity;
	FMatrix WorldToLocal = FMatrix::Identity;
	FBoxSphereBounds WorldBounds;
	FBoxSphereBounds LocalBounds;
	bool bReceivesDecals = true;
	bool bUseEditorDepthTest = true;
	// -1 for a mirroring transform (the winding of triangles flips).
	float LocalToWorldDeterminantSign = 1.0f;
};

TUniformBufferRef<FPrimitiveUniformShaderParameters> CreatePrimitiveUniformBufferImmediate(const FMatrix& LocalToWorld,
	const FBoxSphereBounds& WorldBounds, const FBoxSphereBounds& LocalBounds, bool bReceivesDecals, bool bUseEditorDepthTest,
	float LpvBiasMultiplier = 1.0f);
