#pragma once

// The AR layer an AR pawn owns. Inert on a desktop: it is made, initialised
// and cleaned up, and nothing else happens.

#include "Components/ActorComponent.h"

class UQuarelARPluginVideoMaterial;

UCLASS(config = Engine)
class UQuarelARPluginActorComponent : public UActorComponent
{
	GENERATED_BODY(UQuarelARPluginActorComponent, UActorComponent)

public:
	UQuarelARPluginActorComponent();

	void InitializeComponent() override;
	// Safe at any time, also when nothing was started.
	void CleanUp();

	UQuarelARPluginVideoMaterial* GetVideoMaterial() const { return VideoMaterial; }

private:
	UPROPERTY()
	UQuarelARPluginVideoMaterial* VideoMaterial = nullptr;
};
