#pragma once

// The pawn of mobile VR (a phone in a headset): looks with the camera alone,
// interacts by gaze through its interaction handler, shows teleport
// previews on a plane, carries the mode's screen (gaze cursor and dwell
// progress) in front of the camera and the quick-access menu at its feet,
// and a double tap switches stereo rendering.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "QuarelCharacterInterface.h"
#include "World/TimerManager.h"

class AQuarelFreeInteractionGUIActor;
class UCameraComponent;
class UPawnMovementComponent;
class UQuarelInteractionHandler;
class UQuarelVRMobileCharacterWidget;
class UStaticMeshComponent;
class UWidgetComponent;

UCLASS(config = Game)
class AQuarelVRMobileCharacter : public APawn, public IQuarelCharacterInterface
{
	GENERATED_BODY(AQuarelVRMobileCharacter, APawn)

public:
	AQuarelVRMobileCharacter();

	bool GetHitTarget(FHitResult& OutHit) override;
	bool GetHitTargetByChannel(FHitResult& OutHit, ECollisionChannel Channel) override;
	USphereComponent* GetGrabSphere() override { return nullptr; }
	void ShowPreviewTexture(FVector Location, UTexture* Texture) override;
	UFUNCTION(BlueprintCallable)
	void GetView(FVector& OutLocation, FRotator& OutRotation) override;
	void HidePreviewTexture() override;
	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override;

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
	UPawnMovementComponent* GetMovementComponent() const override { return MovementComponent; }

	void InteractionStarted() {}
	// Counts a tap; a double tap toggles stereo when its window closes.
	void InteractionStoped();
	void ResetTap();
	// Camera only: the pawn and its controller keep their rotation.
	void Turn(float Value);
	void LookUp(float Value);

	// Gaze switches of the in-world quick-access buttons.
	void ToggleFreeActionInteraction();
	void ToggleTeleportation();
	void EnableInteraction(bool bEnable);
	bool IsTeleportActive() const;
	bool IsListPickingActive() const;
	void ToggleListPicking();

	UCameraComponent* GetCamera() const { return MobileCamera; }
	UStaticMeshComponent* GetPreviewPlane() const { return PreviewPlane; }
	UQuarelInteractionHandler* GetInteractionHandler() const { return InteractionHandler; }
	UWidgetComponent* GetHUDWidgetComponent() const { return HUDWidgetComponent; }
	AQuarelFreeInteractionGUIActor* GetFreeInteractionGUI() const;
	int32 GetTapCount() const { return TapCount; }

	// Seconds a tap waits for the next.
	static constexpr float TapWindow = 0.3f;

protected:
	UPROPERTY(VisibleAnywhere)
	UQuarelInteractionHandler* InteractionHandler = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* PreviewPlane = nullptr;

private:
	UPROPERTY()
	UPawnMovementComponent* MovementComponent = nullptr;
	UPROPERTY()
	USceneComponent* MobileOrigin = nullptr;
	UPROPERTY()
	UCameraComponent* MobileCamera = nullptr;
	UPROPERTY()
	UWidgetComponent* HUDWidgetComponent = nullptr;
	TWeakObjectPtr<UQuarelVRMobileCharacterWidget> VRMobileWidget;
	int32 TapCount = 0;
	FTimerHandle TapTimerHandle;
	// Weak: reads as none once the menu is destroyed.
	TWeakObjectPtr<AQuarelFreeInteractionGUIActor> FreeInteractionGUI;
};
