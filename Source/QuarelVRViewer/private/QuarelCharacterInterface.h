#pragma once

// The contract every navigation pawn answers, so that the parts working
// with the current pawn need not know which pawn class the controller
// spawned: where it points into the scene, what it grabs with, preview
// images of teleport targets, and where it looks from.

#include "CoreMinimal.h"
#include "UObject/Interface.h"
#include "World/CollisionTypes.h"
#include "World/HitResult.h"
#include "QuarelViewerEnums.h"

class AQuarelTransformNode;
class USphereComponent;
class UTexture;

UINTERFACE()
class UQuarelCharacterInterface : public UInterface
{
	GENERATED_BODY(UQuarelCharacterInterface, UInterface)
};

class IQuarelCharacterInterface
{
	GENERATED_BODY()

public:
	virtual ~IQuarelCharacterInterface() = default;

	virtual bool GetHitTarget(FHitResult& Hit) = 0;
	virtual bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) = 0;
	// Null when the pawn cannot grab.
	virtual USphereComponent* GetGrabSphere() = 0;
	virtual void ShowPreviewTexture(FVector /*Point*/, UTexture* /*Texture*/) {}
	UFUNCTION(BlueprintCallable)
	virtual void GetView(FVector& OutLocation, FRotator& OutRotation) = 0;
	virtual void HidePreviewTexture() {}
	// The node held on each channel.
	virtual TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() = 0;
};
