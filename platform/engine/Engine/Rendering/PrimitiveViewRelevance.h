#pragma once

// FPrimitiveViewRelevance: how a primitive takes part in drawing one view.

struct FPrimitiveViewRelevance
{
	bool bDrawRelevance = false;
	bool bShadowRelevance = false;
	bool bDynamicRelevance = false;
	bool bStaticRelevance = false;
	bool bRenderInMainPass = true;
	bool bRenderCustomDepth = false;
	bool bUsesLightingChannels = false;
	bool bOpaqueRelevance = false;
	bool bMaskedRelevance = false;
	bool bTranslucencyRelevance = false;
};
