#pragma once
#include "CQuarelEntity.h"
#include "CQuarelMatrix.h"

namespace Quarel {

// A transform entity that scene nodes can share as their local transform.
class QUAREL_CORE_API CQuarelTransform : public CQuarelEntity {
public:
    static CQuarelTransform* Create(CQuarelDocument* document);
    void LoadMatrix(const CQuarelMatrix& matrix) { m_matrix = matrix; }
    const CQuarelMatrix& Matrix() const { return m_matrix; }

private:
    CQuarelMatrix m_matrix;
};

}  // namespace Quarel
