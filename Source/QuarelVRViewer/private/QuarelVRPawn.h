#pragma once

// The pawn of room-scale head-mounted VR: no movement of its own (the user
// walks inside the tracked area and teleports along an arc for longer
// ways). It carries the tracking origin with the camera, one controller
// actor per hand (the left points, grabs and aims the arc; the right holds
// the menu and points in teleport and list mode), the interaction handler,
// a widget pointer fed by the left hand and a preview plane with lines for
// teleport targets.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "IHeadMountedDisplay.h"
#include "QuarelCharacterInterface.h"
#include "UObject/WeakObjectPtr.h"
#include "World/TimerManager.h"

class AQuarelPreviewLinesActor;
class AQuarelVRActor;
class UCameraComponent;
class UPrimitiveComponent;
class UQuarelInteractionHandler;
class UQuarelOptions;
class UQuarelUserWidget;
class USphereComponent;
class UStaticMeshComponent;
class UWidgetInteractionComponent;

UCLASS(config = Game)
class AQuarelVRPawn : public APawn, public IQuarelCharacterInterface
{
	GENERATED_BODY(AQuarelVRPawn, APawn)

public:
	AQuarelVRPawn();

	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override;
	bool GetHitTarget(FHitResult& Hit) override;
	USphereComponent* GetGrabSphere() override { return GrabSphere; }
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) override;
	void ShowPreviewTexture(FVector Location, UTexture* Texture) override;
	void HidePreviewTexture() override;
	UFUNCTION(BlueprintCallable)
	void GetView(FVector& OutLocation, FRotator& OutRotation) override;

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	// The panel shown on the right hand's menu; null hides it.
	void SetUserWidget(UQuarelUserWidget* Widget);
	UQuarelUserWidget* GetUserWidget() const;

	UFUNCTION()
	void OnSphereStartOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
		bool bFromSweep, const FHitResult& SweepResult);
	UFUNCTION()
	void OnSphereEndOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);

	// Input handlers (bound by SetupPlayerInputComponent).
	void TeleportLeftAction();
	void TeleportLeftActionReleased();
	void OnStartGrab();
	void OnStopGrab();
	void OnStartInteract();
	void OnStopInteract();
	void OnTeleportModePressed();
	void OnTeleportModeReleased();
	void OnListsInteractionStart();
	void OnListsInteractionEnd();

	// Starts the arc teleport to the controller's destination: a fade to
	// black, the move half way through it.
	void ExecuteTelportation(AQuarelVRActor* Controller);
	// The direction the controller's arrow shows for the stick's deflection.
	FRotator GetRotationFromInputt(float UpAxis, float RightAxis, AQuarelVRActor* Controller) const;

	UCameraComponent* GetCamera() const { return myCamera; }
	USceneComponent* GetCameraOrigin() const { return VRCameraOrigin; }
	// The hands; none once destroyed.
	AQuarelVRActor* GetLeftHand() const;
	AQuarelVRActor* GetRightHand() const;
	UWidgetInteractionComponent* GetWidgetInteraction() const { return WidgetInteraction; }
	UQuarelInteractionHandler* GetInteractionHandler() const { return InteractionHandler; }
	UStaticMeshComponent* GetPreviewPlane() const { return PreviewPlane; }
	AQuarelPreviewLinesActor* GetLinesActor() const { return LinesActor; }
	UStaticMeshComponent* GetGrabSphereMesh() const { return GrabSphereMesh; }
	// The controller whose teleport is under way; none once it is destroyed.
	AQuarelVRActor* GetTeleportController() const;
	bool IsTeleporting() const { return bIsTeleporting; }
	bool RotatesByControllerRoll() const { return bRotateByControllerRoll; }
	UQuarelUserWidget* GetDefaultOptionsList() const { return DefaultOptionsList; }

	UPROPERTY(VisibleAnywhere)
	UCameraComponent* myCamera = nullptr;
	// Weak: a hand destroyed by anyone else is skipped, never read.
	TWeakObjectPtr<AQuarelVRActor> LeftHandObject;
	TWeakObjectPtr<AQuarelVRActor> RightHandObject;
	UPROPERTY(VisibleAnywhere)
	USphereComponent* GrabSphere = nullptr;
	// Never created.
	UPROPERTY(VisibleAnywhere)
	USceneComponent* GrabSphereScaleComponent = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* GrabSphereMesh = nullptr;

private:
	void CreateMotionController(EHMDDeviceType::Type DeviceType);
	void Teleportation();
	void UpdateTargetBeam();
	void UpdateMenuPointer();
	void PlayPreviewTextureFade(float DeltaSeconds);
	// The hand that points on the interaction handler's channel.
	AQuarelVRActor* PointingController() const;
	float AxisValue(const TCHAR* Name) const;

	UPROPERTY(VisibleAnywhere)
	UWidgetInteractionComponent* WidgetInteraction = nullptr;
	UPROPERTY(VisibleAnywhere)
	UQuarelInteractionHandler* InteractionHandler = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* PreviewPlane = nullptr;
	USceneComponent* VRCameraOrigin = nullptr;

	TWeakObjectPtr<AQuarelVRActor> TeleportController;
	bool bIsTeleporting = false;
	bool bRotateByControllerRoll = false;
	// A reflected setting without effect.
	UPROPERTY(EditDefaultsOnly)
	[[maybe_unused]] bool bPositionalHeadTracking = false;
	bool bThumbStickHintPending = true;
	FHitResult LastHit = FHitResult(1.0f);
	bool bLastHitValid = false;
	UPROPERTY()
	UQuarelUserWidget* LastOptionsListShown = nullptr;
	UPROPERTY()
	UQuarelUserWidget* DefaultOptionsList = nullptr;
	UClass* OptionsGUIClass = nullptr;
	bool bPreviewFading = false;
	UPROPERTY()
	AQuarelPreviewLinesActor* LinesActor = nullptr;

	TWeakObjectPtr<UQuarelUserWidget> UserWidget;
	// Kept so that a pawn ending before the move can cancel it.
	FTimerHandle TeleportTimer;
};
