#pragma once

// The scene node that places a shared light: it follows one FQuarelLight and
// carries its own copy of that light's template, attached to its base
// component so that it moves with the node.

#include "CoreMinimal.h"
#include "QuarelTransformNode.h"

class FQuarelLight;
class ULightComponent;

UCLASS()
class AQuarelLightSourceNode : public AQuarelTransformNode
{
	GENERATED_BODY(AQuarelLightSourceNode, AQuarelTransformNode)

public:
	AQuarelLightSourceNode() = default;
	~AQuarelLightSourceNode() override;

	// Leaves the current definition and joins the given one (which gives the
	// node a new copy); an empty pointer only leaves. theLight keeps the
	// component it has.
	void SetLight(TSharedPtr<FQuarelLight> Light);
	// The definition the node follows (not theLight), empty when none.
	TSharedPtr<FQuarelLight> GetLightComponent() const { return SharedLight; }
	// Installs a copy made by the definition: moved under this node as
	// "LightComponent" when another actor owns it, registered and attached
	// to the base component.
	void SetNativeLight(ULightComponent* Component);

	UPROPERTY(VisibleAnywhere, Instanced)
	ULightComponent* theLight = nullptr;

private:
	TSharedPtr<FQuarelLight> SharedLight;
};
