#pragma once

// UTexture: the base of textures: colour-space and compression settings and
// the render resource made from the texture's data by UpdateResource.

#include "Textures/TextureResource.h"
#include "Textures/TextureTypes.h"
#include "UObject/ObjectMacros.h"

UCLASS(abstract)
class UTexture : public UObject
{
	GENERATED_BODY(UTexture, UObject)

public:
	UTexture() = default;
	// For DuplicateObject: the copy has no resource until it updates one.
	UTexture(const UTexture& Source);
	~UTexture() override;

	// The texels are sRGB-encoded colours (false for linear data such as normals).
	UPROPERTY()
	bool SRGB = true;
	UPROPERTY()
	TextureCompressionSettings CompressionSettings = TC_Default;

	// The render resource made by the last UpdateResource, or null.
	FTextureResource* Resource = nullptr;

	// Releases the current resource and makes a new one from the texture's
	// data, initialised on the render thread.
	virtual void UpdateResource();
	// Releases the resource on the render thread (command "ReleaseTextureResource").
	void ReleaseResource();
	// How often UpdateResource ran (for inspection).
	int32 GetResourceUpdateCount() const { return ResourceUpdateCount; }

	virtual float GetSurfaceWidth() const { return 0.0f; }
	virtual float GetSurfaceHeight() const { return 0.0f; }

	void BeginDestroy() override;

protected:
	// The resource for the texture's current data; null when there is nothing to upload.
	virtual FTextureResource* CreateResource() { return nullptr; }

private:
	int32 ResourceUpdateCount = 0;
};
