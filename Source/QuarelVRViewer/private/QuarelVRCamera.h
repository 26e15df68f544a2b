#pragma once

// The VR camera node: a scene position the VR pawns teleport to. A glowing
// ball with its own light, shown while teleport mode is on, carrying the
// teleport action on Channel3. Its collision sphere (the teleport pointer's
// channel) keeps one size on screen so that far markers stay easy to hit.

#include "CoreMinimal.h"
#include "QuarelTransformNode.h"

class UMaterial;
class UMaterialInstanceDynamic;
class UPointLightComponent;
class USphereComponent;
class UStaticMeshComponent;
class UTexture2D;

UCLASS(config = Engine)
class AQuarelVRCamera : public AQuarelTransformNode
{
	GENERATED_BODY(AQuarelVRCamera, AQuarelTransformNode)

public:
	AQuarelVRCamera();

	// Gains its teleport action ("TeleportComponent", on Channel3) and
	// registers with the scene manager.
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void Tick(float DeltaSeconds) override;
	void SetNodeHighlight(ENodeHighlight::Type Mode, bool bPropagate) override;
	void SetupBaseComponent() override;

	// Shows the marker (and its collision) only when the pawn is at least 500 away.
	void Show(bool bShow);
	// In teleport mode: hidden within 500 of the view, else its collision
	// sphere scaled to a constant size on screen.
	void UpdateVRCameraScale();

	UStaticMeshComponent* GetMarker() const { return MeshComponent; }
	USphereComponent* GetCollisionSphere() const { return CollisionSphere; }
	UMaterialInstanceDynamic* GetMaterialInstance() const { return MaterialInstance; }

	// 500 units, squared.
	static constexpr float NearDistanceSquared = 250000.0f;

private:
	FVector GetNodeLocation() const;

	UPROPERTY()
	UStaticMeshComponent* MeshComponent = nullptr;
	UPROPERTY()
	UMaterialInstanceDynamic* MaterialInstance = nullptr;
	UMaterial* MarkerBaseMaterial = nullptr;
	UPROPERTY()
	UPointLightComponent* LightComponent = nullptr;
	UPROPERTY()
	USphereComponent* CollisionSphere = nullptr;
	UPROPERTY()
	[[maybe_unused]] UTexture2D* SceneTexture = nullptr;
};
