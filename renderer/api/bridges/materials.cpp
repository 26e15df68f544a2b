#include "api/bridges/materials.h"

#include "api/bridges/generic_material.h"
#include "api/bridges/refused_value.h"

#include <algorithm>

namespace zelvin {
namespace {

// min(v, 1) scaled, or 0 when not positive: the roughness-like values.
float limitedScale(float v, float scale) {
  const float m = std::min(v, 1.0f);
  return m > 0 ? scale * m : 0.0f;
}

template <typename F>
auto matteArgs(const Parms& p, F&& f) {
  const Color colour = p.getColor(key::Colour, Color(1));
  const TextureSlot tex(p, key::ColourTexture, key::ColourUvOffset, key::ColourUvScale);
  return f(ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), p.getFloat(key::MatteRoughness, 0.0f));
}

template <typename F>
auto plasticArgs(const Parms& p, F&& f) {
  const Color colour = p.getColor(key::PlasticColour, Color(0.85f));
  const TextureSlot tex(p, key::PlasticColourTexture, key::PlasticColourUvOffset, key::PlasticColourUvScale);
  const Color colour2 = p.getColor(key::SecondColour, Color(0.85f));
  const float ior = positive(key::RefractiveIndex, p.getFloat(key::RefractiveIndex, 1.4f), "a refractive index");
  const float roughness = limitedScale(p.getFloat(key::Roughness, 0.01f), 0.2f);
  const TextureSlot rough(p, key::RoughnessTexture, key::RoughnessUvOffset, key::RoughnessUvScale);
  return f(ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), ptr(colour2), ior, roughness,
           rough.texture.ptr(), ptr(rough.offset), ptr(rough.scale));
}

// The fraction of light that survives a unit of distance in a medium: the
// kernels take its logarithm and raise it to the distance travelled, so a
// negative one is NaN and one above 1 grows to infinity along a long path.
constexpr const char* kTransmission = "a transmission colour";

// The two media of the dielectrics and their flag and fraction.
struct DielectricMedia {
  float outerIor, innerIor;
  Color outerColour, innerColour;
  float fraction;
  bool flag;
  DielectricMedia(const Parms& p, bool withRoughness, float* roughness)
      : outerIor(
            positive(key::OuterRefractiveIndex, p.getFloat(key::OuterRefractiveIndex, 1.0f), "a refractive index")),
        innerIor(
            positive(key::InnerRefractiveIndex, p.getFloat(key::InnerRefractiveIndex, 1.4f), "a refractive index")),
        outerColour(withinUnit(key::OuterTransmission, p.getColor(key::OuterTransmission, Color(1)), kTransmission)),
        innerColour(withinUnit(key::InnerTransmission, p.getColor(key::InnerTransmission, Color(1)), kTransmission)) {
    if (withRoughness) *roughness = p.getFloat(key::Roughness, 0.01f);
    const float limited = std::min(p.getFloat(key::DielectricFraction, 0.5f), 1.0f);
    fraction = std::max(limited, 0.0f);
    flag = p.getBool(key::DielectricFlag, false) && limited > 0;
  }
};

template <typename F>
auto dielectricArgs(const Parms& p, F&& f) {
  const DielectricMedia m(p, false, nullptr);
  const TextureSlot tex(p, key::MediumTexture, key::MediumUvOffset, key::MediumUvScale);
  return f(m.outerIor, ptr(m.outerColour), m.innerIor, ptr(m.innerColour), m.flag, m.fraction, tex.texture.ptr(),
           ptr(tex.offset), ptr(tex.scale));
}

template <typename F>
auto roughDielectricArgs(const Parms& p, F&& f) {
  float roughness = 0;
  const DielectricMedia m(p, true, &roughness);
  const TextureSlot tex(p, key::MediumTexture, key::MediumUvOffset, key::MediumUvScale);
  return f(m.outerIor, ptr(m.outerColour), m.innerIor, ptr(m.innerColour), roughness, m.flag, m.fraction,
           tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale));
}

template <typename F>
auto thinDielectricArgs(const Parms& p, F&& f) {
  const Color colour = p.getColor(key::InnerTransmission, Color(1));
  return f(ptr(colour), positive(key::RefractiveIndex, p.getFloat(key::RefractiveIndex, 1.4f), "a refractive index"),
           p.getFloat(key::Thickness, 0.1f));
}

template <typename F>
auto thinSSSArgs(const Parms& p, F&& f) {
  const float a = p.getFloat(key::SubsurfaceWeightA, 0.6f), b = p.getFloat(key::SubsurfaceWeightB, 0.05f),
              c = p.getFloat(key::SubsurfaceWeightC, 0.45f);
  const float sum = a + b + c;
  if (sum == 0) throw RefusedValue(key::SubsurfaceWeightA, a, "its sum with the weights 0x112 and 0x113 is 0");
  const float aWeight = finiteResult(key::SubsurfaceWeightA, a, a / sum, "the weight over the sum of the weights");
  const float cWeight = finiteResult(key::SubsurfaceWeightC, c, c / sum, "the weight over the sum of the weights");
  const Color colour = p.getColor(key::Colour, Color(1));
  const TextureSlot tex(p, key::ColourTexture, key::ColourUvOffset, key::ColourUvScale);
  const Color colour2 = p.getColor(key::SubsurfaceSecondColour, Color(0.5f, 0.5f, 1.0f));
  return f(aWeight, b, cWeight, ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), ptr(colour2),
           p.getFloat(key::MatteRoughness, 0.0f));
}

template <typename F>
auto mirrorArgs(const Parms& p, F&& f) {
  const Color colour = p.getColor(key::Colour, Color(1));
  return f(ptr(colour));
}

template <typename F>
auto metalArgs(const Parms& p, F&& f) {
  const Color colour = p.getColor(key::Colour, Color(0.90091f, 0.91537f, 0.92006f));
  const TextureSlot tex(p, key::ColourTexture, key::ColourUvOffset, key::ColourUvScale);
  const Color eta = p.getColor(key::RefractiveIndex, Color(1.768f, 1.015192f, 0.72122f));
  for (float channel : {eta.r, eta.g, eta.b}) positive(key::RefractiveIndex, channel, "a refractive index");
  const Color k = p.getColor(key::Absorption, Color(7.9819f, 6.6273f, 5.7556f));
  const float roughness = p.getFloat(key::Roughness, 0.1f);
  const TextureSlot rough(p, key::RoughnessTexture, key::RoughnessUvOffset, key::RoughnessUvScale);
  return f(ptr(colour), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale), ptr(eta), ptr(k), roughness,
           rough.texture.ptr(), ptr(rough.offset), ptr(rough.scale));
}

template <typename F>
auto metallicPaintArgs(const Parms& p, F&& f) {
  // The coat absorbs (1 - colour) x 10 x thickness per unit of distance: a
  // negative absorption grows to infinity at grazing angles.
  const Color c1 = p.getColor(key::PaintBaseColour, Color(0.95f));
  const float f2 = p.getFloat(key::PaintValue2, 0.1f);
  for (float channel : {c1.r, c1.g, c1.b}) {
    if ((1 - channel) * f2 >= 0) continue;
    if (f2 < 0)
      throw RefusedValue(key::PaintValue2, f2, "a negative coat thickness makes the coat's absorption negative");
    throw RefusedValue(key::PaintBaseColour, channel, "a coat colour above 1 makes the coat's absorption negative");
  }
  const float f3 = positive(key::PaintValue3, p.getFloat(key::PaintValue3, 1.45f), "a refractive index");
  const float flakeSize = nonZero(key::PaintValue4, p.getFloat(key::PaintValue4, 0.01f), "the flake scale");
  const float f4 = finiteResult(key::PaintValue4, flakeSize, 1.0f / flakeSize, "its inverse");
  const Color c5 = p.getColor(key::PaintFlakeColour, Color(1));
  const float f6 = p.getFloat(key::PaintValue6, 0.0f);
  // A set value is scaled by 256; the default 25.6 is taken as it is.
  const float f7 = p.has(key::PaintValue7, Variant::FLOAT1) ? 256.0f * p.getFloat(key::PaintValue7, 0.0f) : 25.6f;
  const float f8 = p.getFloat(key::PaintValue8, 1.0f), f9 = p.getFloat(key::PaintValue9, 1.0f);
  const Color c10 = p.getColor(key::PaintCoatColour, Color(1, 0, 0));
  return f(ptr(c1), f2, f3, f4, ptr(c5), f6, f7, f8, f9, ptr(c10));
}

template <typename F>
auto shinyMetalArgs(const Parms& p, F&& f) {
  const Color colour = 0.5f * p.getColor(key::ShinyColour, Color(0.5f, 0.42f, 0.35f));
  const Color colour2 = 0.5f * p.getColor(key::ShinySecondColour, Color(0.5f, 0.44f, 0.42f));
  return f(ptr(colour), ptr(colour2), limitedScale(p.getFloat(key::ShinyRoughness, 0.5f), 0.4f),
           positive(key::RefractiveIndex, p.getFloat(key::RefractiveIndex, 1.4f), "a refractive index"));
}

template <typename F>
auto matteTexturedArgs(const Parms& p, F&& f) {
  const TextureSlot tex(p, key::TexturedMatteTexture, key::TexturedMatteUvOffset, key::TexturedMatteUvScale);
  return f(tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale));
}

template <typename F>
auto objArgs(const Parms& p, F&& f) {
  const SimdRef dTexture = p.getTexture(key::ObjTexture1);
  const float d = p.getFloat(key::ObjValue2, 1.0f);
  const SimdRef kdTexture = p.getTexture(key::ObjTexture3);
  const Color kd = p.getColor(key::ObjColour4, Color(1));
  const SimdRef ksTexture = p.getTexture(key::ObjTexture5);
  const Color ks = p.getColor(key::ObjColour6, Color(0));
  const SimdRef nsTexture = p.getTexture(key::ObjTexture7);
  const float ns = p.getFloat(key::ObjValue8, 10.0f);
  const SimdRef bumpTexture = p.getTexture(key::ObjTexture9);
  return f(dTexture.ptr(), &d, kdTexture.ptr(), ptr(kd), ksTexture.ptr(), ptr(ks), nsTexture.ptr(), &ns,
           bumpTexture.ptr());
}

template <typename F>
auto velvetArgs(const Parms& p, F&& f) {
  const Color colour = p.getColor(key::Colour, Color(1));
  const Color horizon = p.getColor(key::VelvetHorizonColour, Color(1));
  return f(ptr(colour), ptr(horizon), p.getFloat(key::VelvetValue3, 0.0f), p.getFloat(key::VelvetValue4, 0.0f));
}

} // namespace

ZELVIN_DEFINE_BRIDGE(Matte, Matte__new, Matte__Update, matteArgs, setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(Plastic, Plastic__new, Plastic__Update, plasticArgs, setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(Dielectric, Dielectric__new, Dielectric__Update, dielectricArgs, setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(RoughDielectric, RoughDielectric__new, RoughDielectric__Update, roughDielectricArgs,
                     setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(ThinDielectric, ThinDielectric__new, ThinDielectric__Update, thinDielectricArgs,
                     setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(ThinSSS, ThinSSS__new, ThinSSS__Update, thinSSSArgs, setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(Mirror, Mirror__new, Mirror__Update, mirrorArgs, setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(Metal, Metal__new, Metal__Update, metalArgs, setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(MetallicPaint, MetallicPaint__new, MetallicPaint__Update, metallicPaintArgs,
                     setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(ShinyMetal, ShinyMetal__new, ShinyMetal__Update, shinyMetalArgs, setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(MatteTextured, MatteTextured__new, MatteTextured__Update, matteTexturedArgs,
                     setGenericMatParms)
ZELVIN_DEFINE_BRIDGE(Obj, Obj__new, Obj__Update, objArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(Velvet, Velvet__new, Velvet__Update, velvetArgs, setGenericMatParms)

// The emitter is made empty and then filled by its update.
SimdRef Emitter::create(const Parms& parms) {
  SimdRef material = adopt(ZELVIN_CALL(Emitter__Create));
  updateParms(material.ptr(), parms);
  return material;
}

void Emitter::updateParms(void* material, const Parms& p) {
  const Color radiance = p.getColor(key::EmitterRadiance, Color(1));
  const TextureSlot tex(p, key::MediumTexture, key::MediumUvOffset, key::MediumUvScale);
  ZELVIN_CALL(Emitter__Update, material, ptr(radiance), p.getFloat(key::EmitterValue3, 0.0f),
              p.getFloat(key::EmitterValue4, 1.0f), tex.texture.ptr(), ptr(tex.offset), ptr(tex.scale));
  ZELVIN_CALL(Material__SetLightDepthCap, material, p.getBool(key::LightDepthCap, false));
  setOpacityMap(material, p);
}

} // namespace zelvin
