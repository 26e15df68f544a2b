/*
 * Turns an export request into one run of a handler built for that call, then copies its outcome
 * back, so no handler state reaches the next export.
 */
#include "CQuarelJTWriter.h"

#include "CQuarelJTHandler.h"
#include "CQuarelTransform.h"

namespace Quarel {

bool CQuarelJTWriter::Export(CQuarelDocument* document, CQuarelString file, CQuarelTransform* transform,
                             std::vector<CQuarelCamera*>*, std::vector<CQuarelSceneState*>*, CQuarelSectionPlane*,
                             CQuarelUnit) {
    m_lastError = CQuarelString();
    if (!document) {
        m_lastError = CQuarelString("no document to export");
        return false;
    }
    CQuarelMatrix matrix;
    if (transform) matrix = transform->Matrix();
    CQuarelJTHandler handler(document);
    if (m_exportMethod == 0 || m_exportMethod == 1) handler.setExportMethod(m_exportMethod);
    const bool written = handler.Export(document, file, matrix);
    // Copied on success too, where it is empty, because the handler and its text die with this
    // call.
    m_lastError = CQuarelString(handler.lastError().c_str());
    return written;
}

}  // namespace Quarel
