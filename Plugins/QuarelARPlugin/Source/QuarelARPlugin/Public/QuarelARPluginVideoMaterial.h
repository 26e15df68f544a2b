#pragma once

// The camera picture of an AR device as a material: a parent material, its
// dynamic instance and the frame texture. Without a device nothing fills them.

#include "CoreUObject.h"
#include "Rendering/RHIResources.h"

class UMaterial;
class UMaterialInstanceDynamic;
class UTexture2DDynamic;

UCLASS(config = Engine)
class UQuarelARPluginVideoMaterial : public UObject
{
	GENERATED_BODY(UQuarelARPluginVideoMaterial, UObject)

public:
	UQuarelARPluginVideoMaterial();

	UMaterialInstanceDynamic* GetVideoMaterialInstance() const { return VideoMaterialInstance; }
	UMaterial* GetMatParent() const { return MatParent; }
	UTexture2DDynamic* GetFrameTexture() const { return FrameTexture; }
	FRHITexture2D* GetFrameTextureReference() const { return FrameTextureReference.GetReference(); }

private:
	UPROPERTY()
	UMaterialInstanceDynamic* VideoMaterialInstance = nullptr;
	UPROPERTY()
	UMaterial* MatParent = nullptr;
	UPROPERTY()
	UTexture2DDynamic* FrameTexture = nullptr;
	// Released with the object.
	TRefCountPtr<FRHITexture2D> FrameTextureReference;
};
