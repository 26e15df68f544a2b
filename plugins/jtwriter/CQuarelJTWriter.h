#pragma once
#include "CQuarelNodeVisitor.h"

namespace Quarel {

// Turns one export request into one run of the export handler.
class CQuarelJTWriter : public CQuarelWriter {
public:
    ~CQuarelJTWriter() override = default;
    // 0 single file, 1 multi file; anything else leaves the toolkit's default.
    void setExportMethod(int method) { m_exportMethod = method; }
    // Only the document, the file, the transform and the method act.
    bool Export(CQuarelDocument* document, CQuarelString file, CQuarelTransform* transform,
                std::vector<CQuarelCamera*>* cameras, std::vector<CQuarelSceneState*>* sceneStates,
                CQuarelSectionPlane* sectionPlane, CQuarelUnit unit) override;

    // Why the last Export failed; empty when it did not.
    const CQuarelString& lastError() const { return m_lastError; }

private:
    int m_exportMethod = -1;
    CQuarelString m_lastError;
};

}  // namespace Quarel
