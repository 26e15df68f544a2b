#pragma once
// The 4-lane SIMD base of the kernels: masks, int and float lanes, lane
// memory access and grouping, vectors, affine spaces and the fast math.

#include "core/simd/affine.h"
#include "core/simd/lanes.h"
#include "core/simd/vbool.h"
#include "core/simd/vec.h"
#include "core/simd/vfloat.h"
#include "core/simd/vint.h"
#include "core/simd/vmath.h"
