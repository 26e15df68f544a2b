#include "Components/CameraComponent.h"

#include "GameFramework/Pawn.h"

DEFINE_UCLASS(UCameraComponent)

UCameraComponent::UCameraComponent()
{
	bAutoActivate = true;
}

void UCameraComponent::GetCameraView(float /*DeltaTime*/, FMinimalViewInfo& DesiredView)
{
	DesiredView.Location = GetComponentLocation();
	DesiredView.Rotation = GetComponentRotation();
	if (bUsePawnControlRotation)
	{
		if (const APawn* Pawn = Cast<APawn>(GetOwner())) DesiredView.Rotation = Pawn->GetViewRotation();
	}
	DesiredView.FOV = FieldOfView;
	DesiredView.AspectRatio = AspectRatio;
}
