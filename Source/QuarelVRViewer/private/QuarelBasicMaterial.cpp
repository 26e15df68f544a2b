/*
 * Implements the instance's creation, the choice of base material name, value copying and the link
 * to a shared material. The link has two sides: the instance holds a weak pointer, and the shared
 * material is told of each attach and detach.
 */
#include "QuarelBasicMaterial.h"

#include "QuarelMaterial.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UQuarelBasicMaterial)

UQuarelBasicMaterial* UQuarelBasicMaterial::Create(EQuarelMaterialType Type, UMaterialInterface* Parent, UObject* Outer)
{
	UQuarelBasicMaterial* Instance = NewObject<UQuarelBasicMaterial>(Outer ? Outer : GetTransientPackage());
	Instance->SetMaterialParent(Parent);
	Instance->MaterialType = Type;
	return Instance;
}

// An opacity texture outranks alpha: MT_Plastic with alpha 0.5 gives GeneralMaterialTranslucent,
// but MaskMaterial once bMasked is set. Alpha of exactly 1 counts as opaque. Glass, subsurface,
// emitter and water ignore both inputs.
FString UQuarelBasicMaterial::GetParentMaterialName(EQuarelMaterialType Type, float Alpha, bool bMasked)
{
	const bool bTranslucent = Alpha < 1.0f;
	switch (Type)
	{
	case MT_General:
		return bMasked ? TEXT("MaskMaterial") : bTranslucent ? TEXT("DefaultTranslucent") : TEXT("Default");
	case MT_RoughDielectric:
	case MT_ThinDielectric:
		return TEXT("Glass");
	case MT_Matte:
	case MT_Metal:
	case MT_ShinyMetal:
	case MT_MetallicPaint:
	case MT_Plastic:
		return bMasked ? TEXT("MaskMaterial") : bTranslucent ? TEXT("GeneralMaterialTranslucent") : TEXT("GeneralMaterial");
	// Mirrors have no masked base, so an opacity texture selects the translucent one.
	case MT_Mirror:
		return bMasked || bTranslucent ? TEXT("MirrorTranslucent") : TEXT("Mirror");
	case MT_ThinSubsurface:
		return TEXT("Subsurface");
	case MT_Emitter:
		return TEXT("Emitter");
	case MT_Water:
		return TEXT("Water");
	case MT_LightMapped:
		return bTranslucent ? TEXT("LightMapMaterialTranslucent") : TEXT("LightMapMaterial");
	default:
		return TEXT("Default");
	}
}

void UQuarelBasicMaterial::CopyBasicMaterial(UQuarelBasicMaterial* Source)
{
	// Copying itself would only clear its values.
	if (!Source || Source == this) return;
	// Without clearing, values that Source does not set would survive from the earlier copy.
	ClearParameterValues();
	CopyInterpolatedParameters(Source);
}

void UQuarelBasicMaterial::AttachTo(TSharedPtr<FQuarelMaterial> NewParent)
{
	// Pinning keeps the old material alive while it drops this instance.
	if (TSharedPtr<FQuarelMaterial> Current = AttachedParent.Pin())
	{
		Current->RemovedAttachedBasicMaterial(this);
	}
	AttachedParent.Reset();
	if (!NewParent) return;
	AttachedParent = NewParent;
	NewParent->AttachBasicMaterial(this);
}

void UQuarelBasicMaterial::SetMaterialParent(UMaterialInterface* NewParent)
{
	SetParentInternal(NewParent, false);
}
