#pragma once

// UMaterialInterface: the base of materials and material instances: a blend
// mode, named scalar, vector and texture parameters, and the render proxies
// the render thread draws with.

#include "Materials/MaterialRelevance.h"
#include "Materials/MaterialRenderProxy.h"
#include "Materials/MaterialTypes.h"
#include "Rendering/RHI.h"
#include "UObject/ObjectMacros.h"

#include <memory>

class UMaterial;

UCLASS(abstract)
class UMaterialInterface : public UObject
{
	GENERATED_BODY(UMaterialInterface, UObject)

public:
	UMaterialInterface();
	// For DuplicateObject: the copy gets its own render proxies.
	UMaterialInterface(const UMaterialInterface& Source);
	~UMaterialInterface() override;

	// The material at the root of the parent chain, or null when there is none.
	virtual UMaterial* GetMaterial() { return nullptr; }
	virtual const UMaterial* GetMaterial() const { return nullptr; }
	virtual EBlendMode GetBlendMode() const { return BLEND_Opaque; }

	// The parameter's value, looked up through the parent chain; false (Out
	// untouched) when no material on the way has the parameter.
	virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
	virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
	virtual bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const;

	// Safe to call on the render thread: the proxies live as long as the material.
	const FMaterialRenderProxy* GetRenderProxy(bool Selected, bool bHovered = false) const;
	FMaterialRelevance GetRelevance(ERHIFeatureLevel::Type InFeatureLevel) const;
	FMaterialRelevance GetRelevance_Concurrent(ERHIFeatureLevel::Type InFeatureLevel) const { return GetRelevance(InFeatureLevel); }

private:
	void MakeRenderProxies();

	std::unique_ptr<FMaterialRenderProxy> RenderProxies[2][2];
};
