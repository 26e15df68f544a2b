/*
 * Does the arithmetic of a 4x4 matrix stored row by row in 16 doubles, where row r and column c is
 * element r * 4 + c.
 */
#include "CQuarelMatrix.h"

namespace Quarel {

CQuarelMatrix::CQuarelMatrix() { LoadIdentity(); }

void CQuarelMatrix::LoadIdentity() {
    // The diagonal sits at elements 0, 5, 10 and 15.
    for (int i = 0; i < 16; ++i) m_m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void CQuarelMatrix::Load(const double elements[16]) {
    for (int i = 0; i < 16; ++i) m_m[i] = elements[i];
}

void CQuarelMatrix::LoadTranspose(const double elements[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m_m[r * 4 + c] = elements[c * 4 + r];
}

void CQuarelMatrix::Transpose() {
    // LoadTranspose writes elements while it still reads others, so it needs a separate source.
    double copy[16];
    for (int i = 0; i < 16; ++i) copy[i] = m_m[i];
    LoadTranspose(copy);
}

CQuarelMatrix& CQuarelMatrix::operator*=(const CQuarelMatrix& right) {
    // Collected apart, because both operands are read until the last sum; this also makes m *= m
    // work.
    double out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m_m[r * 4 + k] * right.m_m[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    Load(out);
    return *this;
}

bool CQuarelMatrix::operator==(const CQuarelMatrix& other) const {
    for (int i = 0; i < 16; ++i)
        if (m_m[i] != other.m_m[i]) return false;
    return true;
}

}  // namespace Quarel
