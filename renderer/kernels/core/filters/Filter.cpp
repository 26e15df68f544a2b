/*
 * Builds pixel filters as sampling distributions and draws offsets from them. Filter__new picks a
 * kernel by type, evaluates it at the centre of every table cell and hands the table to
 * Distribution2D; Filter__Sample maps a draw from cell units back to pixels.
 */
#include "core/filters/Filter.h"

ZELVIN_KERNEL_BEGIN

namespace {

constexpr int kTableSize = 256;

struct FilterKind {
  int32_t type;
  float extent; // width and height, pixels
  FilterEvalFunc evaluate;
};

const FilterKind kKinds[] = {
    {0x2002, 4.0f, &BSplineFilterRegular_eval},    {0x2003, 4.0f, &BSplineFilterSmooth_eval},
    {0x2004, 5.0f, &BSplineFilterVerySmooth_eval}, {0x2005, 3.0f, &BSplineFilterSharp_eval},
    {0x2006, 2.0f, &BSplineFilterVerySharp_eval},
};

// An unknown type would leave the filter without a kernel: it gets the
// renderers' default instead.
const FilterKind& kindOf(int32_t type) {
  for (const FilterKind& kind : kKinds)
    if (kind.type == type) return kind;
  // The fallback depends on the regular kernel staying first in the table.
  return kKinds[0];
}

void Filter__Destructor(RefCount* object, const vbool& active) {
  Filter* self = reinterpret_cast<Filter*>(object);
  RefCount__DecRef(self->distribution);
  RefCount__Destructor(object, active);
}

} // namespace

Filter* Filter__new(int32_t type) {
  Filter* self = kernelNew<Filter>();
  RefCount__Constructor(&self->header, &Filter__Destructor);
  const FilterKind& kind = kindOf(type);
  // Extent and kernel must be set before the table is filled, since the loop below reads them from
  // self.
  self->width = kind.extent;
  self->height = kind.extent;
  self->evaluate = kind.evaluate;

  return RefCount__Complete(self, [&] {
    float* table = kernelArray<float>(kTableSize * kTableSize);
    for (int j = 0; j < kTableSize; ++j) {
      for (int i = 0; i < kTableSize; ++i) {
        // With width 4, cell 0 is sampled at 0.5 / 256 * 4 - 2 = -1.9921875 and cell 255 at
        // +1.9921875, so the samples lie symmetrically about the centre.
        const float x = (float(i) + 0.5f) / float(kTableSize) * self->width - self->width * 0.5f;
        const float y = (float(j) + 0.5f) / float(kTableSize) * self->height - self->height * 0.5f;
        table[j * kTableSize + i] = self->evaluate(x, y);
      }
    }
    try {
      self->distribution = Distribution2D__new(table, vec2ui(kTableSize, kTableSize));
    } catch (...) {
      // The table has no owner but this function, so it is freed on failure too.
      kernelFree(table);
      throw;
    }
    // This is the reference that Filter__Destructor gives back.
    RefCount__IncRef(self->distribution);
    kernelFree(table);
  });
}

vvec2f Filter__Sample(const Filter* filter, const vvec2f& u, const vbool& active) {
  const Sample2f s = Distribution2D__sample(filter->distribution, u, active);
  const vfloat cell(1.0f / float(kTableSize));
  // A draw of 128 cells with width 4 gives 128 / 256 * 4 - 2 = 0, the pixel centre.
  return vvec2f(s.value.x * cell * vfloat(filter->width) - vfloat(filter->width * 0.5f),
                s.value.y * cell * vfloat(filter->height) - vfloat(filter->height * 0.5f));
}

ZELVIN_KERNEL_END
