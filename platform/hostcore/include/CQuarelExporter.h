#pragma once
#include "CQuarelNodeVisitor.h"
#include "CQuarelString.h"

#include <cstdint>
#include <vector>

namespace Quarel {

class CQuarelDocument;
class CQuarelSceneNode;

// One export request, as the host fills it.
struct CQuarelExportParameters {
    CQuarelDocument* m_document = nullptr;
    int64_t m_reserved = 0;
    CQuarelString m_targetFile;
    CQuarelString m_title, m_author, m_comment;
    CQuarelUnit m_unit;
    void* m_cameras = nullptr;
    void* m_viewpoint = nullptr;
    std::vector<CQuarelSceneState*>* m_sceneStates = nullptr;
    CQuarelSectionPlane* m_sectionPlane = nullptr;
    int32_t m_format = -1;
    int16_t m_quality = 0;
    bool m_showProgress = true;
};

// One format an exporter offers.
struct CQuarelExportFormatInfo {
    CQuarelString m_extension;
    CQuarelString m_name;
    int32_t m_format = -1;
};

// What an exporter needs of the host before it runs.
struct CQuarelExporterRequirements {
    int64_t m_minimumVersion = 0;
    bool m_needsDocument = true;
    int32_t m_options = 0;
    bool m_needsNetwork = false;
};

// The host's base of exporters.
class QUAREL_CORE_API CQuarelExporter {
public:
    virtual ~CQuarelExporter();
    virtual bool Export() = 0;
    virtual bool ExportSceneNode(CQuarelSceneNode*, bool) { return false; }
    virtual void ListSupportedFormats(std::vector<CQuarelExportFormatInfo>& formats) const = 0;
    virtual CQuarelExporterRequirements ExporterRequirements() const { return {}; }
    virtual bool IsVisible() { return true; }
    virtual void runExportOptionsDialog() {}

    CQuarelExportParameters& Parameters() { return m_parameters; }
    // Why the last export failed; empty when it did not.
    const CQuarelString& LastError() const { return m_lastError; }

protected:
    CQuarelExportParameters m_parameters;
    CQuarelString m_lastError;
};

}  // namespace Quarel
