#pragma once
#include "CQuarelString.h"

#include <vector>

namespace Quarel {

class CQuarelDocument;
class CQuarelSimulationKernel;

// One import request, as the host fills it.
struct CQuarelImportParamters {
    CQuarelString m_fileName;
    CQuarelString m_projectFolder;
    CQuarelString m_textureOutputDirectory;
    int m_options = 0;
    bool m_importPolyLines = false;
};

// What an importer needs of the host before it runs.
struct CQuarelImporterRequirements {
    bool m_needsFile = false;
    int m_minimumVersion = 0;
    bool m_needsNetwork = false;
    CQuarelString m_licenceKey;
};

// The host's base of importers.
class QUAREL_CORE_API CQuarelImporter {
public:
    virtual ~CQuarelImporter();
    virtual void ShowCustomDialog(const CQuarelImportParamters&) {}
    // The new document, owned by the caller, or null.
    virtual CQuarelDocument* Import(const CQuarelImportParamters& params) = 0;
    virtual void ListSupportedFileExtensions(std::vector<CQuarelString>& extensions) const = 0;
    virtual CQuarelString ImporterName() const = 0;
    virtual CQuarelImporterRequirements ImporterRequirements() const { return {}; }
    virtual void SetSupportingImporters(const std::vector<CQuarelImporter*>& importers) {
        m_supportingImporters = importers;
    }
    virtual void SetSimulationKernel(CQuarelSimulationKernel* kernel) { m_simulationKernel = kernel; }
    virtual bool isHidden() const { return false; }

protected:
    std::vector<CQuarelImporter*> m_supportingImporters;
    CQuarelSimulationKernel* m_simulationKernel = nullptr;
};

class CQuarelExporter;
}  // namespace Quarel
#include "CQuarelExporter.h"
namespace Quarel {

}  // namespace Quarel
