/*
 * Carries the host's parameters into a reader, runs the import and brings back the document with
 * its error and warnings. The settings must be in place before the reader's Import, and the
 * outcome can be read only after it.
 */
#include "CQuarelJTImporter.h"

#include "CQuarelJTReader.h"

using namespace Quarel;

CQuarelDocument* CQuarelJTImporter::Import(const CQuarelImportParamters& params) {
    CQuarelJTReader reader;
    reader.setTextureOutputDirectory(params.m_textureOutputDirectory);
    reader.setImportPolyLines(params.m_importPolyLines);
    reader.setBudget(params.m_budget);
    CQuarelDocument* document = reader.Import(params.m_fileName);
    m_lastError = CQuarelString(reader.lastError().c_str());
    m_lastWarnings.clear();
    // Copied into the importer as host strings, so they outlive the local reader.
    for (const std::string& warning : reader.lastWarnings()) m_lastWarnings.emplace_back(warning.c_str());
    return document;
}

void CQuarelJTImporter::ListSupportedFileExtensions(std::vector<CQuarelString>& extensions) const {
    extensions.push_back(CQuarelString("jt"));
}

CQuarelString CQuarelJTImporter::ImporterName() const { return CQuarelString("JT"); }

CQuarelImporterRequirements CQuarelJTImporter::ImporterRequirements() const {
    CQuarelImporterRequirements requirements;
    requirements.m_needsFile = true;
    return requirements;
}
