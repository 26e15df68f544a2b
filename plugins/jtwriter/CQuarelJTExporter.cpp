/*
 * Runs each export through a writer made for that call, passing on its result and error text.
 */
#include "CQuarelJTExporter.h"

#include "CQuarelJTWriter.h"

using namespace Quarel;

bool CQuarelJTExporter::Export() {
    const CQuarelExportParameters params = m_parameters;
    CQuarelJTWriter writer;
    // Any other format number leaves the writer's own export method in place.
    if (params.m_format == kMultiFile)
        writer.setExportMethod(1);
    else if (params.m_format == kSingleFile)
        writer.setExportMethod(0);
    const bool written = writer.Export(params.m_document, params.m_targetFile, nullptr, nullptr, params.m_sceneStates,
                                       nullptr, params.m_unit);
    // Copied after a success too, replacing what an earlier export left.
    m_lastError = writer.lastError();
    return written;
}

void CQuarelJTExporter::ListSupportedFormats(std::vector<CQuarelExportFormatInfo>& formats) const {
    // Both entries share the extension "jt", so only m_format, 10 or 20, tells Export() which
    // layout to write.
    formats.push_back({CQuarelString("jt"), CQuarelString("JT Single File"), kSingleFile});
    formats.push_back({CQuarelString("jt"), CQuarelString("JT Multi File"), kMultiFile});
}

CQuarelExporterRequirements CQuarelJTExporter::ExporterRequirements() const { return {}; }
