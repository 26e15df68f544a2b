#include "api/bridges/textures.h"

namespace zelvin {
namespace {

template <typename F>
auto textureArgs(const Parms& p, F&& f) {
  const SimdRef image = p.getImage(key::TextureImage);
  const Color scale = p.getColor(key::TextureColourScale, Color(1));
  return f(image.ptr(), ptr(scale));
}

} // namespace

ZELVIN_DEFINE_BRIDGE(NearestNeighborTexture, NearestNeighbor__new, NearestNeighbor__Update, textureArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(BilinearTexture, Bilinear__new, Bilinear__Update, textureArgs, noPostStep)

} // namespace zelvin
