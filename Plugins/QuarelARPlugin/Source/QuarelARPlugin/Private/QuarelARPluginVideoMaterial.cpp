/*
 * Finds the parent material by its asset path during construction and keeps the pointer.
 */
#include "QuarelARPluginVideoMaterial.h"

#include "Materials/Material.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(UQuarelARPluginVideoMaterial)

UQuarelARPluginVideoMaterial::UQuarelARPluginVideoMaterial()
{
	// Static, so the search runs for the first object only and later ones reuse its result.
	static ConstructorHelpers::FObjectFinder<UMaterial> Parent(TEXT("Material'/Game/Material/QuarelARMateria.QuarelARMateria'"));
	MatParent = Parent.Object;
}
