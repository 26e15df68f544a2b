#pragma once
#include "QuarelCoreExport.h"

namespace Quarel {

// A 4x4 matrix of doubles stored row by row; identity when made. Points are
// columns: the translation sits in M(3), M(7) and M(11).
class QUAREL_CORE_API CQuarelMatrix {
public:
    CQuarelMatrix();
    void LoadIdentity();
    void Load(const double elements[16]);
    // Loads the 16 elements as the transpose of the row-by-row layout.
    void LoadTranspose(const double elements[16]);
    void Transpose();
    double M(int index) const { return m_m[index]; }
    double& M(int index) { return m_m[index]; }
    CQuarelMatrix& operator*=(const CQuarelMatrix& right);
    friend CQuarelMatrix operator*(CQuarelMatrix left, const CQuarelMatrix& right) { return left *= right; }
    bool operator==(const CQuarelMatrix& other) const;

private:
    double m_m[16];
};

}  // namespace Quarel
