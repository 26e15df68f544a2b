#include "Components/CameraComponent.h"

#include "GameFramework/Pawn.h"

DEFINE_UCLASS(UCameraComponent)

UCameraComponent::UCameraComponent()
{
	bAutoActivate = true;
	PrimaryComponentTick.bCanEverTick = true;
}

void UCameraComponent::FollowControlRotation()
{
	if (!bUsePawnControlRotation) return;
	const APawn* Pawn = Cast<APawn>(GetOwner());
	if (!Pawn || !Pawn->GetController()) return;
	const FRotator View = Pawn->GetViewRotation();
	if (!View.Equals(GetComponentRotation())) SetWorldRotation(View);
}

void UCameraComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	FollowControlRotation();
}

void UCameraComponent::GetCameraView(float /*DeltaTime*/, FMinimalViewInfo& DesiredView)
{
	FollowControlRotation();
	DesiredView.Location = GetComponentLocation();
	DesiredView.Rotation = GetComponentRotation();
	if (bUsePawnControlRotation)
	{
		if (const APawn* Pawn = Cast<APawn>(GetOwner())) DesiredView.Rotation = Pawn->GetViewRotation();
	}
	DesiredView.FOV = FieldOfView;
	DesiredView.AspectRatio = AspectRatio;
}
