#pragma once

// UMaterialInstanceConstant: a material instance saved as content; its
// parent and parameter values come from the content manifest.

#include "Materials/MaterialInstance.h"

UCLASS()
class UMaterialInstanceConstant : public UMaterialInstance
{
	GENERATED_BODY(UMaterialInstanceConstant, UMaterialInstance)
};
