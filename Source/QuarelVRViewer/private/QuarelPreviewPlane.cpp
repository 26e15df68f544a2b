/*
 * Gives a plane a dynamic material of its own when first asked, so that its texture and opacity
 * can change without touching the material it was made from.
 */
#include "QuarelPreviewPlane.h"

#include "Components/StaticMeshComponent.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace QuarelPreviewPlane
{
UMaterialInstanceDynamic* GetMaterial(UStaticMeshComponent* Plane, UObject* Outer)
{
	auto* Instance = Cast<UMaterialInstanceDynamic>(Plane->GetMaterial(0));
	if (Instance) return Instance;
	Instance = UMaterialInstanceDynamic::Create(Plane->GetMaterial(0), Outer);
	if (Instance) Plane->SetMaterial(0, Instance);
	return Instance;
}

void SetTexture(UStaticMeshComponent* Plane, UObject* Outer, UTexture* Texture, float Opacity)
{
	if (UMaterialInstanceDynamic* Instance = GetMaterial(Plane, Outer))
	{
		Instance->SetTextureParameterValue(TEXT("DiffuseTexture"), Texture);
		Instance->SetScalarParameterValue(TEXT("Opacity"), Opacity);
	}
}

bool FadeIn(UStaticMeshComponent* Plane, float DeltaSeconds)
{
	auto* Instance = Cast<UMaterialInstanceDynamic>(Plane->GetMaterial(0));
	// The fade makes no material itself: before GetMaterial or SetTexture has put one on the
	// plane, it never reports an end.
	if (!Instance) return false;
	const float Opacity = Instance->K2_GetScalarParameterValue(TEXT("Opacity")) + 3.0f * DeltaSeconds;
	Instance->SetScalarParameterValue(TEXT("Opacity"), Opacity > 1.0f ? 1.0f : Opacity);
	// Tests the sum before clamping: 0.98 and a step of 0.01 s give 1.01, so 1 is stored and true
	// returned, while a sum of exactly 1 still gives false.
	return Opacity > 1.0f;
}
}
