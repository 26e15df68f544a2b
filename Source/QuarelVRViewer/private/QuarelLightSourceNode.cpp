/*
 * Moves a node from one shared light to another and attaches the light component it is given in
 * return.
 */
#include "QuarelLightSourceNode.h"

#include "Components/LightComponent.h"
#include "QuarelLight.h"

DEFINE_UCLASS(AQuarelLightSourceNode)

AQuarelLightSourceNode::~AQuarelLightSourceNode()
{
	SharedLight.Reset();
}

void AQuarelLightSourceNode::SetLight(TSharedPtr<FQuarelLight> Light)
{
	// Leaving first matters even for the same light: AddLightNode skips a node still listed and
	// would make no copy.
	if (SharedLight) SharedLight->RemoveLightNode(this);
	SharedLight = Light;
	if (SharedLight) SharedLight->AddLightNode(this);
}

void AQuarelLightSourceNode::SetNativeLight(ULightComponent* Component)
{
	if (!Component) return;
	theLight = Component;
	if (Component->GetOwner() != this) Component->Rename(TEXT("LightComponent"), this, REN_None);
	Component->RegisterComponent();
	Component->AttachToComponent(GetBaseComponent(), FAttachmentTransformRules::KeepRelativeTransform, NAME_None);
}
