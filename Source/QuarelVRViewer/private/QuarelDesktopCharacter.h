#pragma once

// The first-person pawn of the desktop and mobile modes: walks over the
// scene's collision or flies, looks through its controller's rotation,
// grabs with a hand in front of the camera, shows teleport previews on a
// plane with lines to the target, plays footsteps and puts itself back on
// its last safe floor (its start, before it stood on one) when it falls off
// the scene; put where no floor is below at all, it is held there.

#include "CoreMinimal.h"
#include "GameFramework/Character.h"
#include "QuarelCharacterInterface.h"
#include "UObject/WeakObjectPtr.h"

class AQuarelPreviewLinesActor;
class UAnimationAsset;
class UAnimInstance;
class UAnimMontage;
class UAudioComponent;
class UCameraComponent;
class UPrimitiveComponent;
class UQuarelInteractionHandler;
class USkeletalMeshComponent;
class USoundBase;
class UStaticMeshComponent;

UCLASS(config = Game)
class AQuarelDesktopCharacter : public ACharacter, public IQuarelCharacterInterface
{
	GENERATED_BODY(AQuarelDesktopCharacter, ACharacter)

public:
	AQuarelDesktopCharacter();

	// Turns the view: the controller's rotation, when the pawn has one.
	virtual void SetCharacterView(FRotator Rotation);

	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override;
	bool GetHitTarget(FHitResult& Hit) override;
	USphereComponent* GetGrabSphere() override { return GrabSphere; }
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) override;
	void ShowPreviewTexture(FVector Location, UTexture* Texture) override;
	void HidePreviewTexture() override;
	UFUNCTION(BlueprintCallable)
	void GetView(FVector& OutLocation, FRotator& OutRotation) override;

	virtual void ShowDotCursor(bool bShow);

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	// Shows the mouse cursor for the widgets (and stops looking around), or
	// hides it and gives the game the input again.
	// While a message box is up the cursor stays: the box is closed with it.
	UFUNCTION(BlueprintCallable)
	void ToggleMouse(bool bEnable);
	// A message box came up: the cursor for it, unless it is shown already.
	void ShowMouseForMessageBox();
	// A message box went: the game takes the mouse back unless the menu,
	// the help or another box still wants the cursor.
	void ReleaseMouseAfterMessageBox();
	// Switches walking and flying, keeping the eye where it is.
	void SetFlyMode(bool bFly);
	bool IsFlying() const;
	// Switches the scene-state list picking of the pawn's interaction.
	void ToggleListPicking();

	UFUNCTION()
	void OnSphereStartOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
		bool bFromSweep, const FHitResult& SweepResult);
	UFUNCTION()
	void OnSphereEndOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);

	// Input handlers (bound by SetupPlayerInputComponent).
	void MoveCharacterForward(float Value);
	void MoveCharacterRight(float Value);
	void MoveBoost(float Value);
	void OnMouseWheel(float Value);
	void Turn(float Value);
	void TurnRate(float Rate);
	void LookUp(float Value);
	void LookUpRate(float Rate);
	void OnJumpStart();
	void OnJumpStop();
	void OnStartGrab();
	void OnStopGrab();
	void OnStartInteract();
	void OnStopInteract();
	void OnToggleListPressed();
	void OnToggleListReleased();
	void OnTeleportModePressed();
	void OnTeleportModeReleased();
	void ToggleHandShown();
	void OnToggleCharacterSpeed();
	void OnToggleMenu();

	bool IsLookEnabled() const { return bLookEnabled; }
	bool IsHandShown() const { return bHandShown; }
	UCameraComponent* GetCamera() const { return FPSCameraComponent; }
	USkeletalMeshComponent* GetHand() const { return MeshHand; }
	UStaticMeshComponent* GetPreviewPlane() const { return PreviewPlane; }
	AQuarelPreviewLinesActor* GetLinesActor() const { return LinesActor; }
	UQuarelInteractionHandler* GetInteractionHandler() const { return InteractionHandler; }
	UAudioComponent* GetFootstepAudio() const;
	float GetMinimumZ() const { return MinimumZ; }
	FVector GetLastSafeLocation() const { return LastSafeLocation; }
	// How often the pawn fell below MinimumZ and was put back.
	int32 GetSafetyReturns() const { return SafetyReturns; }
	// Held in the air: there was no floor at all below where it was put.
	// Held, it keeps its height: movement input only moves it level, so it
	// can still be brought over a floor.
	bool IsHeldWithoutFloor() const { return bHeldWithoutFloor; }
	void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false) override;

	// The capsule's centre below the camera.
	static constexpr float EyeHeight = 84.96f;

protected:
	// Plays the hand's grab animation from the start.
	void PlayHandAnimation();
	void StopHandAnimation();
	void ApplySpeeds();
	void UpdatePreviewTexture(float DeltaSeconds);
	void PlaySoundOnMovement();
	void UpdateMinimumZMovement();
	// Puts the pawn back at LastSafeLocation (counted, the camera faded from
	// black), held there again when no floor is below it.
	void ReturnToSafeLocation();
	// Anything blocking the capsule between Location and MinimumZ.
	bool HasFloorBelow(const FVector& Location) const;
	void HoldIfNoFloorBelow();
	void StopFootsteps();

	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* PreviewPlane = nullptr;
	UPROPERTY()
	AQuarelPreviewLinesActor* LinesActor = nullptr;
	float SpeedFactor = 0.4f;
	float LookSensitivity = 0.5f;
	float BoostValue = 0.0f;
	float BaseTurnRate = 90.0f;
	float BaseLookUpRate = 90.0f;

private:
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	UCameraComponent* FPSCameraComponent = nullptr;
	UPROPERTY(VisibleAnywhere)
	USkeletalMeshComponent* MeshHand = nullptr;
	UPROPERTY(VisibleAnywhere)
	[[maybe_unused]] UAnimMontage* MyMontage = nullptr;
	UPROPERTY(VisibleAnywhere)
	[[maybe_unused]] UAnimInstance* AnimInst = nullptr;
	UPROPERTY(VisibleAnywhere)
	UAnimationAsset* Anim = nullptr;
	UPROPERTY(VisibleAnywhere)
	USphereComponent* GrabSphere = nullptr;
	UPROPERTY(VisibleAnywhere)
	UQuarelInteractionHandler* InteractionHandler = nullptr;

	FVector LastSafeLocation = FVector::ZeroVector;
	float MinimumZ = 0.0f;
	bool bHeldWithoutFloor = false;
	int32 SafetyReturns = 0;
	bool bLookEnabled = true;
	bool bHandShown = true;
	bool bNormalSpeed = true;
	UPROPERTY()
	USoundBase* FootstepSound = nullptr;
	// The engine destroys it when a sound ends.
	TWeakObjectPtr<UAudioComponent> FootstepAudio;
	bool bPreviewFading = false;
};
