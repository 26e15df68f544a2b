/*
 * Creates the video material as a subobject of the component, leaves initialisation to the base
 * class and has nothing to clean up.
 */
#include "QuarelARPluginActorComponent.h"

#include "QuarelARPluginVideoMaterial.h"

DEFINE_UCLASS(UQuarelARPluginActorComponent)

UQuarelARPluginActorComponent::UQuarelARPluginActorComponent()
{
	// Without this flag the engine does not call InitializeComponent.
	bWantsInitializeComponent = true;
	VideoMaterial = CreateDefaultSubobject<UQuarelARPluginVideoMaterial>(TEXT("TheVideoMaterial"));
}

void UQuarelARPluginActorComponent::InitializeComponent()
{
	Super::InitializeComponent();
}

// Nothing was started without a device.
void UQuarelARPluginActorComponent::CleanUp()
{
}
