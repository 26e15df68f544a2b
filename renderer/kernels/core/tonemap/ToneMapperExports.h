#pragma once
// The exported tone-mapper creators and updaters, for host code (C
// linkage; each dispatches to the processor's kernel build).

extern "C" {
void* DefaultToneMapper__new(const float* gamma, const bool* vignetting);
void DefaultToneMapper__Update(void* toneMapper, const float* gamma, const bool* vignetting);
void* Uncharted2ToneMapper__new(const float* gamma, const bool* vignetting, const float* exposure, const bool* blend);
void Uncharted2ToneMapper__Update(void* toneMapper, const float* gamma, const bool* vignetting, const float* exposure,
                                  const bool* blend);
}
