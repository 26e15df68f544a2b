/*
 * Collects pass flags that can be merged over several materials and then copied to a primitive's
 * view relevance.
 */
#pragma once

// FMaterialRelevance: which render passes a material needs, from its blend mode.

#include "Rendering/PrimitiveViewRelevance.h"

struct FMaterialRelevance
{
	bool bOpaque = false;
	bool bMasked = false;
	bool bTranslucency = false;
	bool bDisableDepthTest = false;

	// Flags are only ever added: opaque merged with translucent needs both passes.
	FMaterialRelevance& operator|=(const FMaterialRelevance& Other)
	{
		bOpaque |= Other.bOpaque;
		bMasked |= Other.bMasked;
		bTranslucency |= Other.bTranslucency;
		bDisableDepthTest |= Other.bDisableDepthTest;
		return *this;
	}
	bool operator==(const FMaterialRelevance& Other) const
	{
		return bOpaque == Other.bOpaque && bMasked == Other.bMasked && bTranslucency == Other.bTranslucency &&
			bDisableDepthTest == Other.bDisableDepthTest;
	}

	// Overwrites the three pass flags instead of merging, so combine all materials with |= first.
	// bDisableDepthTest is not passed on.
	void SetPrimitiveViewRelevance(FPrimitiveViewRelevance& OutViewRelevance) const
	{
		OutViewRelevance.bOpaqueRelevance = bOpaque;
		OutViewRelevance.bMaskedRelevance = bMasked;
		OutViewRelevance.bTranslucencyRelevance = bTranslucency;
	}
};
