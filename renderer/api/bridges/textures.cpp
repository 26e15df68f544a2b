/*
 * Both texture kinds share one argument reader, instantiated per kind so that the image and colour
 * scale keys are checked at compile time against that kind's own table.
 */
#include "api/bridges/textures.h"

#include "api/bridges/table_read.h"

namespace zelvin {
namespace {

template <uint16_t K, typename F>
auto textureArgs(const Parms& p, F&& f) {
  const SimdRef image = p.getImage(keyOf<K, key::TextureImage>());
  const Color scale = read<K, key::TextureColourScale, Color>(p);
  // The scale pointer refers to a local, so f must finish with it before returning.
  return f(image.ptr(), ptr(scale));
}

} // namespace

ZELVIN_DEFINE_BRIDGE(NearestNeighborTexture, NearestNeighbor__new, NearestNeighbor__Update,
                     textureArgs<kind::NearestTexture>, noPostStep)
ZELVIN_DEFINE_BRIDGE(BilinearTexture, Bilinear__new, Bilinear__Update, textureArgs<kind::BilinearTexture>, noPostStep)

} // namespace zelvin
