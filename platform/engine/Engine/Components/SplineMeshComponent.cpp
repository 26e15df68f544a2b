#include "Components/SplineMeshComponent.h"

DEFINE_UCLASS(USplineMeshComponent)

void USplineMeshComponent::SetStartAndEnd(FVector StartPos, FVector StartTangent, FVector EndPos, FVector EndTangent, bool bUpdateMesh)
{
	StartPosition = StartPos;
	StartTangentValue = StartTangent;
	EndPosition = EndPos;
	EndTangentValue = EndTangent;
	if (bUpdateMesh) ++MeshUpdates;
}

void USplineMeshComponent::SetEndScale(FVector2D EndScale, bool bUpdateMesh)
{
	EndScaleValue = EndScale;
	if (bUpdateMesh) ++MeshUpdates;
}
