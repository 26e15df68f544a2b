#pragma once

// One tracked hand of the room-scale VR pawn: the controller's model, the
// pointer traces along the hand, a beam to the pointed target, the arc
// teleporter (a predicted ballistic path drawn as spline-mesh segments,
// with an end ball, a destination cylinder with ring, arrow and play-area
// outline, all switching to refused materials where the user may not
// stand) and the in-world menu widget. The pawn drives it; it has no input
// of its own.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "IHeadMountedDisplay.h"
#include "UObject/WeakObjectPtr.h"
#include "World/CollisionTypes.h"

class AQuarelTransformNode;
class UArrowComponent;
class UMaterial;
class UMaterialInstanceConstant;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UMotionControllerComponent;
class USphereComponent;
class USplineComponent;
class USplineMeshComponent;
class UStaticMesh;
class UStaticMeshComponent;
class UUserWidget;
class UWidgetComponent;

UCLASS(config = Engine)
class AQuarelVRActor : public AActor
{
	GENERATED_BODY(AQuarelVRActor, AActor)

public:
	AQuarelVRActor();
	~AQuarelVRActor() override;

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;

	// The controller model for the display type: 3 and 0 have one (the right
	// hand of 0 mirrored), any other type none.
	void SetupForHMD(EHMDDeviceType::Type DeviceType);
	void SetControllerColor(FLinearColor Color);
	void SetBeamColor(FLinearColor Color);
	void ActivateTeleporter();
	void DisableTeleporter();
	// Where a teleport goes: the destination, or the actor's own place when refused.
	FVector SetTeleportDestination();
	// The pointer: a ray along the hand mesh for world-static objects, or on a channel.
	bool GetVRHitResult(FHitResult& Hit);
	bool GetVRHitResultByChannel(FHitResult& Hit, ECollisionChannel Channel);
	void DrawBeamAtTarget(FVector Target, bool bShowEndPoint);
	void HideBeam();
	void SetVRWidget(UUserWidget* Widget);
	// Shows the widget only when it holds one.
	void ShowVRWidget(bool bShow);
	bool IsVRWidgetShown() const;

	// The ballistic path of the arc: explicit Euler steps of 1/SimFrequency,
	// exactly ceil(SimFrequency * MaxSimTime) of them, each segment swept on
	// ECC_Pawn with the projectile's radius. ObjectTypes and the debug
	// arguments are taken for the call's shape and not used. True on a hit
	// (OutHit written, its location the last point).
	static bool PredictProjectilePathEdited(const UObject* WorldContextObject, FHitResult& OutHit, TArray<FVector>& OutPathPositions,
		FVector& OutLastTraceDestination, FVector StartPos, FVector LaunchVelocity, bool bTracePath, float ProjectileRadius,
		const TArray<ECollisionChannel>& ObjectTypes, bool bTraceComplex, const TArray<AActor*>& ActorsToIgnore, int32 DrawDebugType,
		float DrawDebugTime, float SimFrequency, float MaxSimTime, float OverrideGravityZ);

	// The scene node the last arc trace ended on; none once it is destroyed.
	AQuarelTransformNode* GetLastArcNode() const;
	const TArray<USplineMeshComponent*>& GetArcSegments() const { return ArcSegments; }
	const TArray<FVector>& GetArcPoints() const { return ArcPoints; }

	UPROPERTY(VisibleAnywhere)
	USceneComponent* VROriginComp = nullptr;
	UPROPERTY(VisibleAnywhere)
	UMotionControllerComponent* MotionController = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* MeshHand = nullptr;
	UPROPERTY(VisibleAnywhere)
	UArrowComponent* ArcDirection = nullptr;
	UPROPERTY(VisibleAnywhere)
	USplineComponent* SplineComp = nullptr;
	UPROPERTY(VisibleAnywhere)
	USplineMeshComponent* BeamSpline = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* BeamEndPoint = nullptr;
	UPROPERTY(VisibleAnywhere)
	USphereComponent* GrabSphere = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* ArcEndPoint = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* TeleportCylinder = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* Ring = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* Arrow = nullptr;
	UPROPERTY(VisibleAnywhere)
	UStaticMeshComponent* RoomScaleMesh = nullptr;
	// Never created: no play-area device exists.
	UPROPERTY(VisibleAnywhere)
	UActorComponent* Chaperone = nullptr;
	UPROPERTY()
	USplineMeshComponent* SplineMeshComp = nullptr;

	UMaterialInstanceDynamic* ControllerMaterial = nullptr;
	UMaterialInstanceDynamic* BeamMaterial = nullptr;
	UWidgetComponent* VRWidget = nullptr;

	bool bValidDestination = false;
	bool bTeleporterActive = false;
	bool bRoomScale = false;
	bool bDestinationRefused = false;
	float ArcLaunchSpeed = 900.0f;
	// Where the user will face after a teleport (the pawn writes it every tick).
	FRotator TargetRotation = FRotator::ZeroRotator;
	// The motion controller's world rotation when the teleporter came on.
	FRotator ActivationControllerRotation = FRotator::ZeroRotator;
	// Corners of the play area; nothing fills them.
	UPROPERTY(BlueprintReadWrite)
	TArray<FVector> BoundsVector;
	FVector ArcHitLocation = FVector::ZeroVector;
	FVector CylinderLocation = FVector::ZeroVector;
	bool bTraceValid = false;

private:
	void SetupRoomScaleOutline();
	void UpdateRoomScale();
	void clearArc();
	void TraceTeleportDestination();
	void UpdateArcSpline(bool bFound, TArray<FVector> SplinePoints);
	void ChangeObjectsMaterials();
	void ChangeObjectsMaterialsNormal();
	void ApplyMaterialSet(bool bRefused);
	// From just before the hand mesh along its forward axis.
	void GetPointerRay(FVector& OutStart, FVector& OutEnd) const;

	TArray<USplineMeshComponent*> ArcSegments;
	TArray<FVector> ArcPoints;
	UStaticMesh* BeamStaticMesh = nullptr;
	UMaterial* ArcEndPointMaterial = nullptr;
	UMaterial* ArcEndPointRefusedMaterial = nullptr;
	UMaterial* CylinderMaterial = nullptr;
	UMaterial* CylinderRefusedMaterial = nullptr;
	UMaterial* RingMaterial = nullptr;
	UMaterial* RingRefusedMaterial = nullptr;
	UMaterialInstanceConstant* RoomScaleMaterial = nullptr;
	UMaterialInstanceConstant* RoomScaleRefusedMaterial = nullptr;
	UMaterial* ArcRefusedMaterial = nullptr;
	UMaterial* ArcMaterial = nullptr;
	TWeakObjectPtr<AQuarelTransformNode> LastArcNode;
};
