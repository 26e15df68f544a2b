#pragma once

// The pawn of seated head-mounted VR: the desktop character seen through
// the headset. The camera follows the display; turning rotates the
// display's base yaw; the dot cursor is a small sphere in front of the
// eyes; a teleport button shows a marker where the view meets the floor
// and moves the pawn there on release.

#include "CoreMinimal.h"
#include "QuarelDesktopCharacter.h"

class UMaterial;
class UMaterialInstanceDynamic;
class USceneComponent;

UCLASS(config = Game)
class AQuarelVRFPSCharacter : public AQuarelDesktopCharacter
{
	GENERATED_BODY(AQuarelVRFPSCharacter, AQuarelDesktopCharacter)

public:
	AQuarelVRFPSCharacter();

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
	// Turns the display's base yaw (by -Value degrees); the controller keeps its rotation.
	void AddControllerYawInput(float Value) override;
	// Turns the view to the rotation's heading (yaw only).
	void SetCharacterView(FRotator Rotation) override;
	void ShowDotCursor(bool bShow) override;

	void OnTeleportBegin();
	void OnTeleportEnd();
	void UpdateTeleportTarget();

	UStaticMeshComponent* GetSphereTarget() const { return SphereTargetComponent; }
	UStaticMeshComponent* GetCylinderTarget() const { return CylinderTargetComponent; }
	FVector GetTeleportOffset() const { return TeleportOffset; }
	bool IsTeleporting() const { return bTeleporting; }
	UMaterialInstanceDynamic* GetTargetMaterial() const { return TargetMaterial; }

private:
	void SetTargetColor(const FLinearColor& Color);

	UPROPERTY()
	UStaticMeshComponent* SphereTargetComponent = nullptr;
	UPROPERTY()
	UStaticMeshComponent* CylinderTargetComponent = nullptr;
	UPROPERTY()
	USceneComponent* VROrigin = nullptr;
	UPROPERTY()
	UMaterialInstanceDynamic* TargetMaterial = nullptr;
	UPROPERTY()
	UMaterialInstanceDynamic* TargetMaterialSphere = nullptr;
	UMaterial* TargetBaseMaterial = nullptr;
	UMaterial* TargetBaseMaterialSphere = nullptr;
	bool bTeleporting = false;
	FVector TeleportOffset = FVector::ZeroVector;
};
