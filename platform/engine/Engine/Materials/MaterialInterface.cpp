/*
 * Gives materials and instances their common base: render proxies built with the object, parameter
 * lookups that find nothing until overridden, and pass relevance worked out from the virtual
 * GetBlendMode and GetMaterial.
 */
#include "Materials/MaterialInterface.h"

#include "Materials/Material.h"

DEFINE_UCLASS(UMaterialInterface)

UMaterialInterface::UMaterialInterface()
{
	MakeRenderProxies();
}

UMaterialInterface::UMaterialInterface(const UMaterialInterface& Source) : UObject(Source)
{
	// Each proxy points back at its owner, so the copy needs new ones; those of Source would lead
	// to Source.
	MakeRenderProxies();
}

void UMaterialInterface::MakeRenderProxies()
{
	for (int32 Selected = 0; Selected < 2; ++Selected)
	{
		for (int32 Hovered = 0; Hovered < 2; ++Hovered)
		{
			RenderProxies[Selected][Hovered] = std::make_unique<FMaterialRenderProxy>(this, Selected != 0, Hovered != 0);
		}
	}
}

UMaterialInterface::~UMaterialInterface() = default;

bool UMaterialInterface::GetScalarParameterValue(FName /*ParameterName*/, float& /*OutValue*/) const
{
	return false;
}

bool UMaterialInterface::GetVectorParameterValue(FName /*ParameterName*/, FLinearColor& /*OutValue*/) const
{
	return false;
}

bool UMaterialInterface::GetTextureParameterValue(FName /*ParameterName*/, UTexture*& /*OutValue*/) const
{
	return false;
}

const FMaterialRenderProxy* UMaterialInterface::GetRenderProxy(bool Selected, bool bHovered) const
{
	// Uses the index order of MakeRenderProxies: selected but not hovered is [1][0].
	return RenderProxies[Selected ? 1 : 0][bHovered ? 1 : 0].get();
}

FMaterialRelevance UMaterialInterface::GetRelevance(ERHIFeatureLevel::Type /*InFeatureLevel*/) const
{
	FMaterialRelevance Relevance;
	switch (GetBlendMode())
	{
	case BLEND_Opaque:
		Relevance.bOpaque = true;
		break;
	case BLEND_Masked:
		Relevance.bMasked = true;
		break;
	// Additive, modulate and alpha composite land here along with translucent, so exactly one of
	// the three pass flags is set.
	default:
		Relevance.bTranslucency = true;
		break;
	}
	const UMaterial* Material = GetMaterial();
	// Read from the root material, so an instance cannot change it; without a root it is false.
	Relevance.bDisableDepthTest = Material && Material->bDisableDepthTest;
	return Relevance;
}
