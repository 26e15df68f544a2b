#pragma once
#include "CQuarelString.h"

#include <cstdint>
#include <vector>

namespace Quarel {

class CQuarelDocument;
class CQuarelSimulationKernel;

// What the import of one file may make: entities, triangles and bytes of
// the document. A zero takes the importer's default.
struct CQuarelImportBudget {
    uint64_t m_entities = 0;
    uint64_t m_triangles = 0;
    uint64_t m_bytes = 0;
};

// One import request, as the host fills it.
struct CQuarelImportParamters {
    CQuarelString m_fileName;
    CQuarelString m_projectFolder;
    CQuarelString m_textureOutputDirectory;
    int m_options = 0;
    bool m_importPolyLines = false;
    CQuarelImportBudget m_budget;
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

    // Why the last import failed (empty when it did not) and what it warned
    // about, for the host to show.
    const CQuarelString& LastError() const { return m_lastError; }
    const std::vector<CQuarelString>& LastWarnings() const { return m_lastWarnings; }

protected:
    std::vector<CQuarelImporter*> m_supportingImporters;
    CQuarelSimulationKernel* m_simulationKernel = nullptr;
    CQuarelString m_lastError;
    std::vector<CQuarelString> m_lastWarnings;
};

class CQuarelExporter;
}  // namespace Quarel
#include "CQuarelExporter.h"
namespace Quarel {}  // namespace Quarel
