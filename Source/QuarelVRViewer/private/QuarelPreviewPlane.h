#pragma once

// The preview plane the pawns show a node's preview texture on: its
// dynamic material on slot 0 (made at the first preview) and the fade-in
// of its "Opacity" at 3 per second.

#include "CoreMinimal.h"

class UMaterialInstanceDynamic;
class UObject;
class UStaticMeshComponent;
class UTexture;

namespace QuarelPreviewPlane
{
// The plane's dynamic material, made from its current one when it has none yet; null when none can be made.
UMaterialInstanceDynamic* GetMaterial(UStaticMeshComponent* Plane, UObject* Outer);
// Puts Texture on the plane with the given opacity.
void SetTexture(UStaticMeshComponent* Plane, UObject* Outer, UTexture* Texture, float Opacity);
// One step of the fade-in; true in the step that reaches full opacity.
bool FadeIn(UStaticMeshComponent* Plane, float DeltaSeconds);
}
