#pragma once

// UCameraComponent: a view point. A player's camera manager looks through
// the first active camera of its view target (AActor::CalcCamera). With
// bUsePawnControlRotation its world rotation is the owning pawn's view
// rotation; with bLockToHmd and an enabled display its relative transform is
// the tracked head.

#include "Components/SceneComponent.h"
#include "GameFramework/CameraTypes.h"

UCLASS()
class UCameraComponent : public USceneComponent
{
	GENERATED_BODY(UCameraComponent, USceneComponent)

public:
	UCameraComponent();
	explicit UCameraComponent(const FObjectInitializer& ObjectInitializer) : UCameraComponent() { (void)ObjectInitializer; }
	UCameraComponent(const UCameraComponent& Other) = default;

	float FieldOfView = 90.0f;
	float AspectRatio = 16.0f / 9.0f;
	bool bConstrainAspectRatio = false;
	// Look along the owning pawn's control rotation rather than the component's own.
	bool bUsePawnControlRotation = false;
	bool bLockToHmd = true;

	void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
	// Takes the pawn's control rotation as world rotation when asked to.
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
	// Follows the control rotation every frame too, so that the component's
	// axes are the view's between camera updates.
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	void FollowControlRotation();
	// Locked to an enabled display: the relative transform is the tracked head
	// under the inverse of the display's base rotation.
	void FollowDisplay();
};
