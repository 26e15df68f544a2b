/*
 * Manages a texture's render resource across threads: the caller swaps the Resource pointer at
 * once, while initialisation and deletion are left to the render thread.
 */
#include "Textures/Texture.h"

#include "Rendering/RenderingThread.h"

DEFINE_UCLASS(UTexture)

UTexture::UTexture(const UTexture& Source) : UObject(Source), SRGB(Source.SRGB), CompressionSettings(Source.CompressionSettings)
{
}

UTexture::~UTexture()
{
	ReleaseResource();
}

void UTexture::UpdateResource()
{
	ReleaseResource();
	++ResourceUpdateCount;
	Resource = CreateResource();
	if (Resource) BeginInitResource(Resource);
}

void UTexture::ReleaseResource()
{
	FTextureResource* Old = Resource;
	if (!Old) return;
	// Clearing the pointer before queuing the delete makes a second call, such as the destructor's
	// after BeginDestroy, do nothing.
	Resource = nullptr;
	StandIn::EnqueueRenderCommand(
		TEXT("ReleaseTextureResource"),
		[Old](FRHICommandListImmediate&) {
			Old->ReleaseResource();
			delete Old;
		},
		Old->GetFriendlyName());
}

void UTexture::BeginDestroy()
{
	ReleaseResource();
	Super::BeginDestroy();
}
