#pragma once
// The metallic paint's flake cells: space cut into cubes of side
// 1/scale; the cell of P is ceil(P · scale) per axis, and the one-at-a-time
// hash of its twelve bytes (x, y, z, each least significant byte first)
// gives each cell its flake: byte 0 presence, byte 1 tilt angle, byte 2
// tilt direction, byte 3 depth.

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

inline vint flakeCellHash(const vvec3f& P, float scale) {
  const vint cell[3] = {truncToInt(ceil(P.x * vfloat(scale))), truncToInt(ceil(P.y * vfloat(scale))),
                        truncToInt(ceil(P.z * vfloat(scale)))};
  vint h(0);
  for (const vint& c : cell) {
    for (int shift = 0; shift < 32; shift += 8) {
      h += srl(c, shift) & vint(255);
      h += h << 10;
      h = h ^ srl(h, 6);
    }
  }
  h += h << 3;
  h = h ^ srl(h, 11);
  h += h << 15;
  return h;
}

// Byte b (0 = least significant) of the hash, as a float from 0 to 255.
inline vfloat flakeHashByte(const vint& h, int b) { return toFloat(srl(h, 8 * b) & vint(255)); }

ZELVIN_KERNEL_END
