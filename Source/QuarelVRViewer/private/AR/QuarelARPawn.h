#pragma once

// The pawn of augmented reality: the whole scene is one model standing on
// the ground plane z = 0 in front of a fixed camera. One finger drags the
// model over the ground, two fingers pinch to scale it, a drag that starts
// on the rotation ring turns it about the vertical in 15-degree steps, and
// a single tap interacts with the node under the finger.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "Math/Plane.h"
#include "QuarelCharacterInterface.h"
#include "UObject/WeakObjectPtr.h"
#include "World/TimerManager.h"

class UCameraComponent;
class UFloatingPawnMovement;
class UMaterial;
class UMaterialInstanceDynamic;
class UQuarelARPluginActorComponent;
class UQuarelInputHandler;
class UQuarelInteractionHandler;
class UStaticMeshComponent;

UCLASS(config = Game)
class AQuarelARPawn : public APawn, public IQuarelCharacterInterface
{
	GENERATED_BODY(AQuarelARPawn, APawn)

public:
	AQuarelARPawn();

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	UPawnMovementComponent* GetMovementComponent() const override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	bool GetHitTarget(FHitResult& OutHit) override;
	bool GetHitTargetByChannel(FHitResult& OutHit, ECollisionChannel Channel) override;
	USphereComponent* GetGrabSphere() override { return nullptr; }
	void GetView(FVector& OutLocation, FRotator& OutRotation) override;
	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override;

	// A single tap of the first pointer interacts.
	UFUNCTION()
	void OnClick(int32 InputIndex);
	void PerfromInteraction();
	// The scale the model had when the pawn began, standing on the ground.
	void UpdateSizeToRealSize();
	void RemoveOffsetFromModel();
	// Where the screen ray through ScreenPosition meets Plane.
	bool GetIntersectPoint(FVector2D ScreenPosition, FVector& OutPoint, FPlane Plane);

	AQuarelTransformNode* GetModel() const;
	UCameraComponent* GetCamera() const { return ARCamera; }
	UStaticMeshComponent* GetRing() const { return RotaionCircleMesh; }
	UMaterialInstanceDynamic* GetRingMaterial() const { return CircleMaterial; }
	UQuarelInputHandler* GetInputHandler() const { return InputHandler; }
	UQuarelInteractionHandler* GetInteractionHandler() const { return InteractionHandler; }
	UQuarelARPluginActorComponent* GetARPluginComponent() const { return ARPluginComponent; }
	bool IsMovingModel() const { return bMovingModel; }
	bool IsRotatingModel() const { return bRotatingModel; }
	bool IsRingHidePending() const;

	// Seconds after the last finger lifts before the ring hides.
	static constexpr float RingHideDelay = 3.0f;

	UPROPERTY(VisibleAnywhere)
	UCameraComponent* ARCamera = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* Cube = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* RotaionCircleMesh = nullptr;
	UPROPERTY(VisibleAnywhere)
	UMaterialInstanceDynamic* CircleMaterial = nullptr;

protected:
	UPROPERTY(VisibleAnywhere)
	UQuarelInteractionHandler* InteractionHandler = nullptr;

private:
	void AddRotationMesh();
	void UpdateObjectMovementState(float DeltaSeconds);
	bool TestRotateCircleHit();
	void SetNewLocation();
	void UpdateModelRotation();
	void HideRotationMesh();
	bool GetGroundPoint(FVector2D ScreenPosition, FVector& OutPoint);
	// Forgets a scene root that was destroyed under the pawn.
	AQuarelTransformNode* LiveModel();

	USceneComponent* ARCameraOrigin = nullptr;
	// Weak: the scene can be destroyed while the pawn lives on.
	TWeakObjectPtr<AQuarelTransformNode> ModelToLoaded;
	UMaterial* RotationCircleBaseMaterial = nullptr;
	FTimerHandle HideCircleTimer;
	UPROPERTY()
	UFloatingPawnMovement* MovementComponent = nullptr;
	UPROPERTY()
	UQuarelInputHandler* InputHandler = nullptr;
	bool bModelShown = false;
	bool bMovingModel = false;
	bool bRotatingModel = false;
	float LastPinchDistance = 0.0f;
	float LastPinchFactor = 0.0f;
	float PinchSpeed = 0.1f;
	FRotator RotationStartModelRotation = FRotator::ZeroRotator;
	FRotator RotationStartRingRotation = FRotator::ZeroRotator;
	FVector RotationStartDirection = FVector::ZeroVector;
	FVector RotationTangent = FVector::ZeroVector;
	FVector RealModelScale = FVector::ZeroVector;
	FVector CurrentGroundPoint = FVector::ZeroVector;
	FVector PreviousGroundPoint = FVector::ZeroVector;
	FBox SceneBounds = FBox(ForceInit);
	UQuarelARPluginActorComponent* ARPluginComponent = nullptr;
};
