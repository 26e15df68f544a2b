#include "CQuarelJTWriter.h"

#include "CQuarelJTHandler.h"
#include "CQuarelTransform.h"

namespace Quarel {

bool CQuarelJTWriter::Export(CQuarelDocument* document, CQuarelString file, CQuarelTransform* transform,
                             std::vector<CQuarelCamera*>*, std::vector<CQuarelSceneState*>*, CQuarelSectionPlane*,
                             CQuarelUnit) {
    if (!document) return false;
    CQuarelMatrix matrix;
    if (transform) matrix = transform->Matrix();
    CQuarelJTHandler handler(document);
    if (m_exportMethod == 0 || m_exportMethod == 1) handler.setExportMethod(m_exportMethod);
    return handler.Export(document, file, matrix);
}

}  // namespace Quarel
