/*
 * Derives sun, HDR and atmosphere switches from the stored type codes, so background 3 lights both
 * sun and HDR, though HDR also needs a texture name.
 */
#include "QuarelRenderInfo.h"

FRotator FQuarelRenderInfo::GetSunRotation() const
{
	return FRotator(-SolarElevation, -SolarHorizontalAngle, 0.0f);
}

bool FQuarelRenderInfo::IsSunEnabled() const
{
	return BackgroundType == 1 || BackgroundType == 3;
}

bool FQuarelRenderInfo::IsHDREnabled() const
{
	return (BackgroundType == 0 || BackgroundType == 3) && !HDRTexture.IsEmpty();
}

bool FQuarelRenderInfo::DisableAtmosphere() const
{
	return IsHDREnabled() || BackplateType == 0 || BackplateType == 3;
}
