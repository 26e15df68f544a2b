#pragma once
// Sample3f: a sampled direction per lane followed by its probability
// density per lane (per unit solid angle unless an operation says
// otherwise). Lights and BRDFs write both for the lanes that produce a
// sample and leave the other lanes untouched.

#include "core/simd/vec.h"

ZELVIN_KERNEL_BEGIN

struct Sample3f {
  vvec3f v;
  vfloat pdf;
};

ZELVIN_KERNEL_END
