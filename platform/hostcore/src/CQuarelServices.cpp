/*
 * Gives each host service a process-wide slot: the host registers an object through the setter,
 * and users fetch it through Instance. Only the pointer is kept, so the registered object must
 * outlive its use. The file also defines the font file check and the destructors of further host
 * interfaces that have no slot here.
 */
#include "CQuarelServices.h"

// The class name is pasted into the variable's name, so every service gets a pointer of its own.
// Instance returns null until the setter has run, and setting null empties the slot again. The
// setter does not delete the object it replaces.
#define QUAREL_HOST_SERVICE_BODY(Class, Setter)                          \
    namespace {                                                          \
    Class* instance_##Class = nullptr;                                   \
    }                                                                    \
    Class::~Class() = default;                                           \
    void Class::Setter(Class* instance) { instance_##Class = instance; } \
    Class* Class::Instance() { return instance_##Class; }

namespace Quarel {

// The setter's name is an argument because the classes do not agree on it: this one has
// SetDocumentContainer, and the undo manager spells setInstance with a small s.
QUAREL_HOST_SERVICE_BODY(CQuarelDocumentsContainer, SetDocumentContainer)
QUAREL_HOST_SERVICE_BODY(CQuarelMessageManager, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelEvaluator, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelBSplineEvaluater, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelBooleanOperationsUtilityBase, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelPolygonTriangulator, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarel3DTextGeometryGenerator, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelArchivableFactory, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelCreator, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelEventWatcher, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelTablesCreator, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelSystemHandler, SetInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelUndoManager, setInstance)
QUAREL_HOST_SERVICE_BODY(CQuarelUtf8Evaluater, SetInstance)

bool CQuarel3DTextGeometryGenerator::IsFontFileSupported(const CQuarelString& file) const {
    // Judges by the name's ending alone and does not open the file. Suffixes match in all lower or
    // all upper case, so "a.ttf" and "a.TTF" pass but "a.Ttf" does not.
    const std::wstring& f = file.wide();
    for (const wchar_t* suffix : {L".ttf", L".otf", L".ttc", L".TTF", L".OTF", L".TTC"}) {
        std::wstring s(suffix);
        // The length test comes first, since the subtraction would wrap around for a name shorter
        // than the suffix.
        if (f.size() >= s.size() && f.compare(f.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
}

CQuarelKeyFrameManager::~CQuarelKeyFrameManager() = default;
CQuarelSequenceContainer::~CQuarelSequenceContainer() = default;
CQuarelSceneStatesContainer::~CQuarelSceneStatesContainer() = default;
CQuarelVRKernel::~CQuarelVRKernel() = default;
CQuarelReferencedMediaManager::~CQuarelReferencedMediaManager() = default;
CQuarelInputDeviceHandler::~CQuarelInputDeviceHandler() = default;
CQuarelCloudImportInterfaceBase::~CQuarelCloudImportInterfaceBase() = default;
CQuarelCloudExporterBase::~CQuarelCloudExporterBase() = default;
CQuarelSimulationKernel::~CQuarelSimulationKernel() = default;

}  // namespace Quarel
