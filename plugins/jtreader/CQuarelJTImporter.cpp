#include "CQuarelJTImporter.h"

#include "CQuarelJTReader.h"

using namespace Quarel;

CQuarelDocument* CQuarelJTImporter::Import(const CQuarelImportParamters& params) {
    CQuarelJTReader reader;
    reader.setTextureOutputDirectory(params.m_textureOutputDirectory);
    reader.setImportPolyLines(params.m_importPolyLines);
    return reader.Import(params.m_fileName);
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
