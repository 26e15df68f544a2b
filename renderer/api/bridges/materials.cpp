/*
 * Turns material parameters into the arguments of the kernel creators and updaters. An argument
 * function reads the keys of its kind, limits, scales or refuses some values, then calls the
 * functor it was given, where the kernel call takes place. The pointers it hands over lead to its
 * own locals, and its texture slots hold their references there, so the pointers are good only
 * during that call. A value refused on the way throws before the functor runs. The macro at the
 * end pairs creator with updater and, for kinds that carry the shared maps, sets those in a second
 * step; the emitter is written out by hand.
 */
#include "api/bridges/materials.h"

#include "api/bridges/generic_material.h"
#include "api/bridges/refused_value.h"

#include <algorithm>

namespace zelvin {
namespace {

// min(v, 1) scaled, or 0 when not positive: the roughness-like values.
float limitedScale(float v, float scale) {
  // With scale 0.2, a value of 0.5 gives 0.1, 1.7 is cut to 1 and gives 0.2, and -0.3 gives 0. A
  // NaN passes through min but fails the test below, so it gives 0 as well.
  const float m = std::min(v, 1.0f);
  return m > 0 ? scale * m : 0.0f;
}

template <typename F>
auto matteArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::MatteMaterial;
  const Color colour = read<K, key::Colour, Color>(p);
  const TextureSlot tex = textureSlot<K, key::ColourTexture, key::ColourUvOffset, key::ColourUvScale>(p);
  return f(ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), read<K, key::MatteRoughness, float>(p));
}

template <typename F>
auto plasticArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::PlasticMaterial;
  const Color colour = read<K, key::PlasticColour, Color>(p);
  const TextureSlot tex =
      textureSlot<K, key::PlasticColourTexture, key::PlasticColourUvOffset, key::PlasticColourUvScale>(p);
  const Color colour2 = read<K, key::SecondColour, Color>(p);
  const float ior = checked<K, key::RefractiveIndex, float>(p, "a refractive index");
  const float roughness = limitedScale(read<K, key::Roughness, float>(p), 0.2f);
  const TextureSlot rough = textureSlot<K, key::RoughnessTexture, key::RoughnessUvOffset, key::RoughnessUvScale>(p);
  return f(ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), ptr(colour2), ior, roughness,
           rough.texture.ptr(), ptr(rough.offset), ptr(rough.scale));
}

// The fraction of light that survives a unit of distance in a medium: the
// kernels take its logarithm and raise it to the distance travelled, so a
// negative one is NaN and one above 1 grows to infinity along a long path.
constexpr const char* kTransmission = "a transmission colour";

// The two media of the dielectrics and their flag and fraction.
template <uint16_t K>
struct DielectricMedia {
  float outerIor, innerIor;
  Color outerColour, innerColour;
  float fraction;
  bool flag;
  // Reads the media in the order of the members. roughness is written only for the rough kind, so
  // the smooth dielectric may pass null, while the rough one has to pass a real address.
  DielectricMedia(const Parms& p, float* roughness)
      : outerIor(checked<K, key::OuterRefractiveIndex, float>(p, "a refractive index")),
        innerIor(checked<K, key::InnerRefractiveIndex, float>(p, "a refractive index")),
        outerColour(checked<K, key::OuterTransmission, Color>(p, kTransmission)),
        innerColour(checked<K, key::InnerTransmission, Color>(p, kTransmission)) {
    if constexpr (K == kind::RoughDielectricMaterial) *roughness = read<K, key::Roughness, float>(p);
    // The fraction is held to 0..1 in two steps, because the flag below needs the value before
    // negatives are raised to 0: 1.5 becomes 1, and -0.2 becomes 0.
    const float limited = std::min(read<K, key::DielectricFraction, float>(p), 1.0f);
    fraction = std::max(limited, 0.0f);
    // A fraction of 0 or less switches the flag off even when its key is true, so the kernel is
    // not given a set flag with nothing to apply it to.
    flag = read<K, key::DielectricFlag, bool>(p) && limited > 0;
  }
};

template <typename F>
auto dielectricArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::DielectricMaterial;
  const DielectricMedia<K> m(p, nullptr);
  const TextureSlot tex = textureSlot<K, key::MediumTexture, key::MediumUvOffset, key::MediumUvScale>(p);
  return f(m.outerIor, ptr(m.outerColour), m.innerIor, ptr(m.innerColour), m.flag, m.fraction, tex.texture.ptr(),
           ptr(tex.offset), ptr(tex.scale));
}

template <typename F>
auto roughDielectricArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::RoughDielectricMaterial;
  float roughness = 0;
  const DielectricMedia<K> m(p, &roughness);
  const TextureSlot tex = textureSlot<K, key::MediumTexture, key::MediumUvOffset, key::MediumUvScale>(p);
  return f(m.outerIor, ptr(m.outerColour), m.innerIor, ptr(m.innerColour), roughness, m.flag, m.fraction,
           tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale));
}

template <typename F>
auto thinDielectricArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::ThinDielectricMaterial;
  const Color colour = read<K, key::InnerTransmission, Color>(p);
  return f(ptr(colour), checked<K, key::RefractiveIndex, float>(p, "a refractive index"),
           read<K, key::Thickness, float>(p));
}

// The first and third weights are divided by the sum of all three, and the second is passed on as
// read. Weights 1, 2 and 1 have the sum 4, so the first and third arrive as 0.25.
template <typename F>
auto thinSSSArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::ThinSubsurfaceMaterial;
  const float a = read<K, key::SubsurfaceWeightA, float>(p), b = read<K, key::SubsurfaceWeightB, float>(p),
              c = read<K, key::SubsurfaceWeightC, float>(p);
  const float sum = a + b + c;
  // Weights of opposite sign can cancel to 0 as well, for example 1, -1 and 0. A tiny sum that is
  // not exactly 0 gets past this test and can still overflow the divisions, so both quotients go
  // through finiteResult.
  if (sum == 0) throw RefusedValue(key::SubsurfaceWeightA, a, "its sum with the weights 0x112 and 0x113 is 0");
  const float aWeight = finiteResult(key::SubsurfaceWeightA, a, a / sum, "the weight over the sum of the weights");
  const float cWeight = finiteResult(key::SubsurfaceWeightC, c, c / sum, "the weight over the sum of the weights");
  const Color colour = read<K, key::Colour, Color>(p);
  const TextureSlot tex = textureSlot<K, key::ColourTexture, key::ColourUvOffset, key::ColourUvScale>(p);
  const Color colour2 = read<K, key::SubsurfaceSecondColour, Color>(p);
  return f(aWeight, b, cWeight, ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), ptr(colour2),
           read<K, key::MatteRoughness, float>(p));
}

template <typename F>
auto mirrorArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::MirrorMaterial;
  const Color colour = read<K, key::Colour, Color>(p);
  return f(ptr(colour));
}

template <typename F>
auto metalArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::MetalMaterial;
  const Color colour = read<K, key::Colour, Color>(p);
  const TextureSlot tex = textureSlot<K, key::ColourTexture, key::ColourUvOffset, key::ColourUvScale>(p);
  // The index is a Color here, one value per channel, where the plastic, thin dielectric and shiny
  // metal read a single float from the same key name.
  const Color eta = checked<K, key::RefractiveIndex, Color>(p, "a refractive index");
  const Color k = read<K, key::Absorption, Color>(p);
  // Passed on as read, without the limit and scale that limitedScale applies for the plastic.
  const float roughness = read<K, key::Roughness, float>(p);
  const TextureSlot rough = textureSlot<K, key::RoughnessTexture, key::RoughnessUvOffset, key::RoughnessUvScale>(p);
  return f(ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), ptr(eta), ptr(k), roughness,
           rough.texture.ptr(), ptr(rough.offset), ptr(rough.scale));
}

template <typename F>
auto metallicPaintArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::MetallicPaintMaterial;
  // The coat absorbs (1 - colour) x 10 x thickness per unit of distance: a
  // negative absorption grows to infinity at grazing angles.
  const Color c1 = read<K, key::PaintBaseColour, Color>(p);
  const float f2 = read<K, key::PaintValue2, float>(p);
  // The sign of the product decides, channel by channel. A channel of 0.8 with thickness 2 gives
  // 0.4 and passes; 1.2 with 2 gives -0.4 and the colour is refused; 0.5 with -1 gives -0.5 and
  // the thickness is refused. Thickness 0 passes. Because the loop goes on only when the product
  // is >= 0, a NaN product is refused too.
  for (float channel : {c1.r, c1.g, c1.b}) {
    if ((1 - channel) * f2 >= 0) continue;
    if (f2 < 0)
      throw RefusedValue(key::PaintValue2, f2, "a negative coat thickness makes the coat's absorption negative");
    throw RefusedValue(key::PaintBaseColour, channel, "a coat colour above 1 makes the coat's absorption negative");
  }
  const float f3 = checked<K, key::PaintValue3, float>(p, "a refractive index");
  const float flakeSize = checked<K, key::PaintValue4, float>(p, "the flake scale");
  // The kernel takes the inverse, so a scale of 4 is passed as 0.25. A positive scale can still be
  // too small to invert: 1e-39 would give 1e39, beyond the float range, hence the check on the
  // result.
  const float f4 = finiteResult(key::PaintValue4, flakeSize, 1.0f / flakeSize, "its inverse");
  const Color c5 = read<K, key::PaintFlakeColour, Color>(p);
  const float f6 = read<K, key::PaintValue6, float>(p);
  // A set value is scaled by 256; the default 25.6 is taken as it is.
  const float f7 = isSet<K, key::PaintValue7>(p, Variant::FLOAT1) ? 256.0f * read<K, key::PaintValue7>(p, 0.0f) : 25.6f;
  const float f8 = read<K, key::PaintValue8, float>(p), f9 = read<K, key::PaintValue9, float>(p);
  const Color c10 = read<K, key::PaintCoatColour, Color>(p);
  return f(ptr(c1), f2, f3, f4, ptr(c5), f6, f7, f8, f9, ptr(c10));
}

template <typename F>
auto shinyMetalArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::ShinyMetalMaterial;
  // Both colours are halved before the kernel sees them, so white arrives as 0.5 per channel. The
  // roughness below is cut at 1 and scaled by 0.4: 0.5 becomes 0.2.
  const Color colour = 0.5f * read<K, key::ShinyColour, Color>(p);
  const Color colour2 = 0.5f * read<K, key::ShinySecondColour, Color>(p);
  return f(ptr(colour), ptr(colour2), limitedScale(read<K, key::ShinyRoughness, float>(p), 0.4f),
           checked<K, key::RefractiveIndex, float>(p, "a refractive index"));
}

template <typename F>
auto matteTexturedArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::TexturedMatteMaterial;
  const TextureSlot tex =
      textureSlot<K, key::TexturedMatteTexture, key::TexturedMatteUvOffset, key::TexturedMatteUvScale>(p);
  return f(tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale));
}

// The textures come without uv offset or scale, so they are held as plain references instead of
// slots. Those locals have to last until f returns, because only raw pointers are passed; d and ns
// go by address as well.
template <typename F>
auto objArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::ObjMaterial;
  const SimdRef dTexture = p.getTexture(keyOf<K, key::ObjTexture1>());
  const float d = read<K, key::ObjValue2, float>(p);
  const SimdRef kdTexture = p.getTexture(keyOf<K, key::ObjTexture3>());
  const Color kd = read<K, key::ObjColour4, Color>(p);
  const SimdRef ksTexture = p.getTexture(keyOf<K, key::ObjTexture5>());
  const Color ks = read<K, key::ObjColour6, Color>(p);
  const SimdRef nsTexture = p.getTexture(keyOf<K, key::ObjTexture7>());
  const float ns = read<K, key::ObjValue8, float>(p);
  const SimdRef bumpTexture = p.getTexture(keyOf<K, key::ObjTexture9>());
  return f(dTexture.ptr(), &d, kdTexture.ptr(), ptr(kd), ksTexture.ptr(), ptr(ks), nsTexture.ptr(), &ns,
           bumpTexture.ptr());
}

template <typename F>
auto velvetArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::VelvetMaterial;
  const Color colour = read<K, key::Colour, Color>(p);
  const Color horizon = read<K, key::VelvetHorizonColour, Color>(p);
  return f(ptr(colour), ptr(horizon), read<K, key::VelvetValue3, float>(p), read<K, key::VelvetValue4, float>(p));
}

} // namespace

// The second step runs after the updater as well as after the creator, so an update sets the
// shared maps again and a map missing from its parameters is passed as null. Obj has no such step:
// its bump texture is among its own arguments.
ZELVIN_DEFINE_BRIDGE(Matte, Matte__new, Matte__Update, matteArgs, setGenericMatParms<kind::MatteMaterial>)
ZELVIN_DEFINE_BRIDGE(Plastic, Plastic__new, Plastic__Update, plasticArgs, setGenericMatParms<kind::PlasticMaterial>)
ZELVIN_DEFINE_BRIDGE(Dielectric, Dielectric__new, Dielectric__Update, dielectricArgs,
                     setGenericMatParms<kind::DielectricMaterial>)
ZELVIN_DEFINE_BRIDGE(RoughDielectric, RoughDielectric__new, RoughDielectric__Update, roughDielectricArgs,
                     setGenericMatParms<kind::RoughDielectricMaterial>)
ZELVIN_DEFINE_BRIDGE(ThinDielectric, ThinDielectric__new, ThinDielectric__Update, thinDielectricArgs,
                     setGenericMatParms<kind::ThinDielectricMaterial>)
ZELVIN_DEFINE_BRIDGE(ThinSSS, ThinSSS__new, ThinSSS__Update, thinSSSArgs,
                     setGenericMatParms<kind::ThinSubsurfaceMaterial>)
ZELVIN_DEFINE_BRIDGE(Mirror, Mirror__new, Mirror__Update, mirrorArgs, setGenericMatParms<kind::MirrorMaterial>)
ZELVIN_DEFINE_BRIDGE(Metal, Metal__new, Metal__Update, metalArgs, setGenericMatParms<kind::MetalMaterial>)
ZELVIN_DEFINE_BRIDGE(MetallicPaint, MetallicPaint__new, MetallicPaint__Update, metallicPaintArgs,
                     setGenericMatParms<kind::MetallicPaintMaterial>)
ZELVIN_DEFINE_BRIDGE(ShinyMetal, ShinyMetal__new, ShinyMetal__Update, shinyMetalArgs,
                     setGenericMatParms<kind::ShinyMetalMaterial>)
ZELVIN_DEFINE_BRIDGE(MatteTextured, MatteTextured__new, MatteTextured__Update, matteTexturedArgs,
                     setGenericMatParms<kind::TexturedMatteMaterial>)
ZELVIN_DEFINE_BRIDGE(Obj, Obj__new, Obj__Update, objArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(Velvet, Velvet__new, Velvet__Update, velvetArgs, setGenericMatParms<kind::VelvetMaterial>)

// The emitter is made empty and then filled by its update.
SimdRef Emitter::create(const Parms& parms) {
  // adopt throws if the allocation failed, so the update below has an object to work on. The
  // reference already owns the material at that point, and a throw from the update releases it.
  SimdRef material = adopt(ZELVIN_CALL(Emitter__Create));
  updateParms(material.ptr(), parms);
  return material;
}

// Serves create and update alike, so a new emitter and a changed one get their values by the same
// path. Of the shared settings only the light depth cap and the opacity map are applied; bump and
// normal maps are not read for this kind.
void Emitter::updateParms(void* material, const Parms& p) {
  constexpr uint16_t K = kind::EmitterMaterial;
  const Color radiance = read<K, key::EmitterRadiance, Color>(p);
  const TextureSlot tex = textureSlot<K, key::MediumTexture, key::MediumUvOffset, key::MediumUvScale>(p);
  ZELVIN_CALL(Emitter__Update, material, ptr(radiance), read<K, key::EmitterValue3, float>(p),
              read<K, key::EmitterValue4, float>(p), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale));
  ZELVIN_CALL(Material__SetLightDepthCap, material, read<K, key::LightDepthCap, bool>(p));
  setOpacityMap<K>(material, p);
}

} // namespace zelvin
