#pragma once
// The exported setters of the material base, for host code (C linkage;
// each dispatches to the processor's kernel build). See Material.h.

extern "C" {
void Material__SetOpacityMap(void* material, void* texture, const float* offset, const float* scale);
void Material__SetNormalMap(void* material, void* texture, const float* offset, const float* scale, float strength);
void Material__SetBumpMap(void* material, void* texture, const float* offset, const float* scale, float strength);
void Material__SetLightDepthCap(void* material, bool flag);
bool Material__RequireLight(void* material);
}
