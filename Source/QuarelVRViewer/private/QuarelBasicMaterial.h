#pragma once

// The viewer's material instance: a dynamic instance of a base material that
// knows which kind of scene-file material it was made from and can follow a
// shared material, whose parameter changes it then copies.

#include "CoreMinimal.h"
#include "Materials/MaterialInstanceDynamic.h"

class FQuarelMaterial;

UCLASS()
class UQuarelBasicMaterial : public UMaterialInstanceDynamic
{
	GENERATED_BODY(UQuarelBasicMaterial, UMaterialInstanceDynamic)

public:
	// The kind of scene-file material an instance was made from.
	enum EQuarelMaterialType : int32
	{
		MT_General = 0, // also velvet
		MT_RoughDielectric = 1,
		MT_ThinDielectric = 2,
		MT_Matte = 3,
		MT_Metal = 4,
		MT_ShinyMetal = 5,
		MT_MetallicPaint = 6,
		MT_Mirror = 7,
		MT_Plastic = 8,
		MT_ThinSubsurface = 9,
		MT_Other = 10, // not made from a scene file
		MT_Emitter = 11,
		MT_Water = 12,
		MT_LightMapped = 13 // UQuarelBakeBasicMaterial
	};

	// A new instance of Parent with the type, inside Outer (the transient
	// package when null), with an automatic name.
	static UQuarelBasicMaterial* Create(EQuarelMaterialType Type, UMaterialInterface* Parent, UObject* Outer);

	// The base material a scene-file material of this type is made from:
	// Alpha is the material's alpha value, bMasked tells that it has an
	// opacity texture. A library key ("GeneralMaterialTranslucent", ...).
	static FString GetParentMaterialName(EQuarelMaterialType Type, float Alpha, bool bMasked);

	// Takes Source's scalar, vector and texture values in place of all of its
	// own; the parent stays. Nothing for a null Source or itself.
	virtual void CopyBasicMaterial(UQuarelBasicMaterial* Source);

	// Attached: the shared material it follows still exists.
	bool IsAttached() const { return AttachedParent.IsValid(); }
	TSharedPtr<FQuarelMaterial> GetAttachedParent() const { return AttachedParent.Pin(); }
	// Leaves the material it follows (if any) and follows NewParent; an
	// empty NewParent only detaches.
	void AttachTo(TSharedPtr<FQuarelMaterial> NewParent);
	// Sets the parent without recompiling shaders.
	void SetMaterialParent(UMaterialInterface* NewParent);

	EQuarelMaterialType GetMaterialType() const { return MaterialType; }

protected:
	// MT_General for an instance the engine made without Create.
	EQuarelMaterialType MaterialType = MT_General;
	TWeakPtr<FQuarelMaterial> AttachedParent;
};
