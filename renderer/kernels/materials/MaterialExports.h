/*
 * Declares the C interface through which host code creates, updates and configures materials. A
 * material is made by its kind's creator, given its maps and depth flag by the base setters, and
 * later changed in place by the updater of the same kind. An update runs the base initialisation
 * again, which drops the maps and clears the flags, so the setters have to follow it each time. C
 * linkage leaves parameter types out of the symbol names: a declaration that drifts from its
 * definition still links and then misreads its arguments.
 */
#pragma once
// The exported operations of the material base and of every material
// kind, for host code (C linkage; each dispatches to the processor's
// kernel build). See Material.h and the kinds' sources. Colours are three
// floats, uv offsets and scales two; textures are kernel Texture objects
// or null; new materials come back with reference count 0, or null when
// their record could not be allocated.

extern "C" {
// The material takes a reference of its own to the texture and gives up the one to the map it
// replaces; null just removes the map. Both float pairs are read even then. The same holds for the
// two setters below.
void Material__SetOpacityMap(void* material, void* texture, const float* offset, const float* scale);
void Material__SetNormalMap(void* material, void* texture, const float* offset, const float* scale, float strength);
void Material__SetBumpMap(void* material, void* texture, const float* offset, const float* scale, float strength);
void Material__SetLightDepthCap(void* material, bool flag);
// Ask after the kind's creator or updater has run, since the base initialisation resets the answer
// to false.
bool Material__RequireLight(void* material);

void* Mirror__new(const float* reflectance);
// The handle is untyped, so the compiler accepts a material of another kind here. The caller has
// to remember which creator made it; this goes for all the updaters below.
void Mirror__Update(void* material, const float* reflectance);
void* Matte__new(const float* colour, void* texture, const float* offset, const float* scale, float roughness);
void Matte__Update(void* material, const float* colour, void* texture, const float* offset, const float* scale,
                   float roughness);
void* MatteTextured__new(void* texture, const float* offset, const float* scale);
void MatteTextured__Update(void* material, void* texture, const float* offset, const float* scale);
void* Velvet__new(const float* reflectance, const float* horizonColour, float horizonFallOff, float backScattering);
void Velvet__Update(void* material, const float* reflectance, const float* horizonColour, float horizonFallOff,
                    float backScattering);
// Two textures, each with its own offset and scale, and each placed after the constant it belongs
// to: colour before texture, r before roughnessTexture.
void* Plastic__new(const float* colour, void* texture, const float* offset, const float* scale, const float* specular,
                   float ior, float r, void* roughnessTexture, const float* roughnessOffset,
                   const float* roughnessScale);
void Plastic__Update(void* material, const float* colour, void* texture, const float* offset, const float* scale,
                     const float* specular, float ior, float r, void* roughnessTexture, const float* roughnessOffset,
                     const float* roughnessScale);
// ior and roughness are passed by pointer here, unlike in Plastic, where ior and r are plain
// floats.
void* MatteObject__new(const float* diffuse, const float* ior, const float* reflection, const float* roughness);
void MatteObject__Update(void* material, const float* diffuse, const float* ior, const float* reflection,
                         const float* roughness);
// Three neighbouring floats, so exchanged weights compile without a word. The middle one keeps
// transmissionWeight in third place and must still be passed.
void* ThinSSS__new(float reflectionWeight, float unused, float transmissionWeight, const float* colour, void* texture,
                   const float* offset, const float* scale, const float* transmittance, float sigma);
void ThinSSS__Update(void* material, float reflectionWeight, float unused, float transmissionWeight,
                     const float* colour, void* texture, const float* offset, const float* scale,
                     const float* transmittance, float sigma);
// Each medium is an index of refraction followed by its colour, outside first. offset and scale
// must point to two floats even without a texture, as both are read regardless.
void* Dielectric__new(float outsideIor, const float* outsideColour, float insideIor, const float* insideColour,
                      bool dispersion, float amount, void* texture, const float* offset, const float* scale);
void Dielectric__Update(void* material, float outsideIor, const float* outsideColour, float insideIor,
                        const float* insideColour, bool dispersion, float amount, void* texture, const float* offset,
                        const float* scale);
// The Dielectric list with roughness put in before dispersion. Float and bool convert into each
// other silently: passing true, 0.2f in that place gives roughness 1 with dispersion on.
void* RoughDielectric__new(float outsideIor, const float* outsideColour, float insideIor, const float* insideColour,
                           float roughness, bool dispersion, float amount, void* texture, const float* offset,
                           const float* scale);
void RoughDielectric__Update(void* material, float outsideIor, const float* outsideColour, float insideIor,
                             const float* insideColour, float roughness, bool dispersion, float amount, void* texture,
                             const float* offset, const float* scale);
// ior comes before thickness; both are floats, so the compiler will not notice an exchange.
void* ThinDielectric__new(const float* transmission, float ior, float thickness);
void ThinDielectric__Update(void* material, const float* transmission, float ior, float thickness);
// eta and k stand between the colour texture's transform and the roughness, which again is
// followed by its own texture, offset and scale.
void* Metal__new(const float* colour, void* texture, const float* offset, const float* scale, const float* eta,
                 const float* k, float roughness, void* roughnessTexture, const float* roughnessOffset,
                 const float* roughnessScale);
void Metal__Update(void* material, const float* colour, void* texture, const float* offset, const float* scale,
                   const float* eta, const float* k, float roughness, void* roughnessTexture,
                   const float* roughnessOffset, const float* roughnessScale);
void* ShinyMetal__new(const float* diffuse, const float* metalColour, float alpha, float ior);
void ShinyMetal__Update(void* material, const float* diffuse, const float* metalColour, float alpha, float ior);
// Here each texture comes before its constant, the reverse of Matte, Plastic and Metal, and no
// offsets or scales are taken. bumpTexture stands alone, without a constant.
void* Obj__new(void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture, const float* ks,
               void* nsTexture, const float* ns, void* bumpTexture);
void Obj__Update(void* material, void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture,
                 const float* ks, void* nsTexture, const float* ns, void* bumpTexture);
// The placeholder between flakeColour and densityThreshold must be passed too; leaving it out
// would move the three floats after it one place forward.
void* MetallicPaint__new(const float* coatColour, float coatThickness, float coatIndex, float flakeScale,
                         const float* flakeColour, float ignored, float densityThreshold, float flakeDepth,
                         float spread, const float* groundColour);
void MetallicPaint__Update(void* material, const float* coatColour, float coatThickness, float coatIndex,
                           float flakeScale, const float* flakeColour, float ignored, float densityThreshold,
                           float flakeDepth, float spread, const float* groundColour);
}
