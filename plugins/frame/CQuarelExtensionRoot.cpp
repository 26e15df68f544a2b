/*
 * Holds in static members what a plug-in offers its host, and passes the host's services on to the
 * classes that use them. An extension registers itself from its base constructor; the host calls
 * Initialize, the extension registers its importers, exporters and helpers, and the host fetches
 * them by index or getter. AboutToShutDown deletes the extension and much of what it registered,
 * after which a registered maker can start a new life through Initialize. All state is shared by
 * the whole process and is reached without locking.
 */
#include "CQuarelExtensionRoot.h"

#include "CQuarelExtension.h"

using namespace Quarel;

// Pointers set to nullptr are ready before any constructor runs, so an extension made by a static
// initialiser in another source file can register itself early without being overwritten here.
CQuarelExtension* CQuarelExtensionRoot::pUserExtension = nullptr;
CQuarelExtensionRoot::ExtensionMaker CQuarelExtensionRoot::m_userExtensionMaker = nullptr;
QVector<CQuarelImporter*> CQuarelExtensionRoot::m_importers;
QVector<CQuarelExporter*> CQuarelExtensionRoot::m_exporters;
QVector<CQuarelCloudImportInterfaceBase*> CQuarelExtensionRoot::m_cloudImporters;
QVector<CQuarelCloudExporterBase*> CQuarelExtensionRoot::m_cloudExporters;
CQuarelInputDeviceHandler* CQuarelExtensionRoot::m_pInputDeviceHandler = nullptr;
CQuarelEvaluator* CQuarelExtensionRoot::m_pGeometryEvaluator = nullptr;
CQuarelBSplineEvaluater* CQuarelExtensionRoot::m_pBSplineEvaluator = nullptr;
CQuarelBooleanOperationsUtilityBase* CQuarelExtensionRoot::m_pBooleanUtility = nullptr;
CQuarelExtensionRoot::KeyFrameController* CQuarelExtensionRoot::m_pKeyFrameManagerController = nullptr;
CQuarelExtensionRoot::SequenceController* CQuarelExtensionRoot::m_pSequencesContainerController = nullptr;
CQuarelExtensionRoot::SceneStatesController* CQuarelExtensionRoot::m_pSceneStatesContainerController = nullptr;
CQuarelExtensionRoot::VRKernelController* CQuarelExtensionRoot::m_pVRKernelController = nullptr;
CQuarelExtensionRoot::MediaController* CQuarelExtensionRoot::m_pReferencedMediaManager = nullptr;
QNetworkAccessManager* CQuarelExtensionRoot::m_networkaccessmanager = nullptr;

CQuarelExtension::CQuarelExtension() { CQuarelExtensionRoot::RegisterUserExtension(this); }
CQuarelExtension::~CQuarelExtension() = default;

namespace {

// Ignores null and an item already in the list, so an extension may register the same object
// again. Items keep their order of registration, which is the index the host uses.
template <class T>
void appendOnce(QVector<T*>& list, T* item) {
    if (item && !list.contains(item)) list.append(item);
}

// The first registration wins and a later one is dropped without a message. A slot takes a new
// object again after it has been cleared.
template <class T>
void keepFirst(T*& slot, T* item) {
    if (item && !slot) slot = item;
}

// Setting the slot to null makes a second call harmless and lets keepFirst fill the slot again.
template <class T>
void deleteAndClear(T*& slot) {
    delete slot;
    slot = nullptr;
}

template <class T>
void dropCleared(QVector<T*>& list) {
    list.removeAll(nullptr);
}

}  // namespace

// Returns false when there is no extension and no maker produced one. With an extension already
// present, its Initialize simply runs again; appendOnce then keeps repeated registrations of the
// same objects from doubling the lists.
bool CQuarelExtensionRoot::Initialize() {
    if (!pUserExtension && m_userExtensionMaker) {
        // A new life after a shut-down: the entries that shut-down cleared
        // go, so the new importers and exporters are found from index 0.
        dropCleared(m_importers);
        dropCleared(m_exporters);
        // The result comes by a side effect: constructing an extension runs the CQuarelExtension
        // constructor, which sets pUserExtension. That is why the pointer is tested again below.
        m_userExtensionMaker();
    }
    if (!pUserExtension) return false;
    pUserExtension->Initialize();
    return true;
}

void CQuarelExtensionRoot::SetDocumentsContainer(CQuarelDocumentsContainer* p) {
    CQuarelDocumentsContainer::SetDocumentContainer(p);
}
void CQuarelExtensionRoot::SetMessageManager(CQuarelMessageManager* p) { CQuarelMessageManager::SetInstance(p); }
void CQuarelExtensionRoot::SetNetworkAccessManager(QNetworkAccessManager* p) { m_networkaccessmanager = p; }
// The plug-in's controller does the actual setting. Without one the host's pointer is dropped, not
// kept for later, so the controller has to be set before this call. The other setters that test a
// controller work the same way.
void CQuarelExtensionRoot::SetKeyFrameManager(CQuarelKeyFrameManager* p) {
    if (m_pKeyFrameManagerController) m_pKeyFrameManagerController->SetInstance(p);
}
void CQuarelExtensionRoot::SetSequenceContainer(CQuarelSequenceContainer* p) {
    if (m_pSequencesContainerController) m_pSequencesContainerController->SetInstance(p);
}
void CQuarelExtensionRoot::SetSceneStatesContainer(CQuarelSceneStatesContainer* p) {
    if (m_pSceneStatesContainerController) m_pSceneStatesContainerController->SetInstance(p);
}
// This hands the host's evaluator to CQuarelEvaluator and leaves m_pGeometryEvaluator alone.
// GetGeometryEvaluator returns what the plug-in registered, so it does not give back the pointer
// passed here. The B-spline and boolean setters are split in the same way.
void CQuarelExtensionRoot::SetGeometryEvaluator(CQuarelEvaluator* p) { CQuarelEvaluator::SetInstance(p); }
void CQuarelExtensionRoot::SetBSplineEvaluator(CQuarelBSplineEvaluater* p) { CQuarelBSplineEvaluater::SetInstance(p); }
void CQuarelExtensionRoot::SetBooleanOperationsUtility(CQuarelBooleanOperationsUtilityBase* p) {
    CQuarelBooleanOperationsUtilityBase::SetInstance(p);
}
void CQuarelExtensionRoot::SetPolygonTriangulator(CQuarelPolygonTriangulator* p) {
    CQuarelPolygonTriangulator::SetInstance(p);
}
void CQuarelExtensionRoot::Set3DTextGeometryGenerator(CQuarel3DTextGeometryGenerator* p) {
    CQuarel3DTextGeometryGenerator::SetInstance(p);
}
void CQuarelExtensionRoot::SetArchivableFactory(CQuarelArchivableFactory* p) {
    CQuarelArchivableFactory::SetInstance(p);
}
void CQuarelExtensionRoot::SetQuarelCreator(CQuarelCreator* p) { CQuarelCreator::SetInstance(p); }
void CQuarelExtensionRoot::SetEventWatcher(CQuarelEventWatcher* p) { CQuarelEventWatcher::SetInstance(p); }
void CQuarelExtensionRoot::SetTablesCreator(CQuarelTablesCreator* p) { CQuarelTablesCreator::SetInstance(p); }
void CQuarelExtensionRoot::SetSystemHandler(CQuarelSystemHandler* p) { CQuarelSystemHandler::SetInstance(p); }
void CQuarelExtensionRoot::SetUndoManager(CQuarelUndoManager* p) { CQuarelUndoManager::setInstance(p); }
void CQuarelExtensionRoot::SetUtf8Evaluator(CQuarelUtf8Evaluater* p) { CQuarelUtf8Evaluater::SetInstance(p); }

// The extension gets its notice first, while its importers and exporters still exist. Clearing
// pUserExtension makes a second call return at once and lets the next Initialize run the maker.
void CQuarelExtensionRoot::AboutToShutDown() {
    if (!pUserExtension) return;
    pUserExtension->AboutToShutDown();
    deleteAndClear(pUserExtension);
    // Looping by reference writes the null into the list itself. The entries stay until the next
    // Initialize, so after a shut-down with two importers the count is still 2 and both indexes
    // give nullptr.
    for (auto& importer : m_importers) deleteAndClear(importer);
    for (auto& exporter : m_exporters) deleteAndClear(exporter);
    // The root deletes these objects, so whoever registers them must allocate them with new and
    // not delete them as well.
    deleteAndClear(m_pKeyFrameManagerController);
    deleteAndClear(m_pSequencesContainerController);
    deleteAndClear(m_pSceneStatesContainerController);
    deleteAndClear(m_pGeometryEvaluator);
    deleteAndClear(m_pBSplineEvaluator);
    deleteAndClear(m_pInputDeviceHandler);
    deleteAndClear(m_pVRKernelController);
}

void CQuarelExtensionRoot::SetVRKernel(CQuarelVRKernel* p) {
    if (m_pVRKernelController) m_pVRKernelController->SetInstance(p);
}
void CQuarelExtensionRoot::SetReferencedMediaManager(CQuarelReferencedMediaManager* p) {
    if (m_pReferencedMediaManager) m_pReferencedMediaManager->SetInstance(p);
}

int CQuarelExtensionRoot::GetImportersCount() { return m_importers.size(); }
// An index outside the list gives nullptr, and so does a valid index whose entry was cleared at
// shut-down, so callers have to test the result in both cases.
CQuarelImporter* CQuarelExtensionRoot::GetImporterAt(int index) {
    return index < 0 || index >= GetImportersCount() ? nullptr : m_importers[index];
}
int CQuarelExtensionRoot::GetExportersCount() { return m_exporters.size(); }
CQuarelExporter* CQuarelExtensionRoot::GetExporterAt(int index) {
    return index < 0 || index >= GetExportersCount() ? nullptr : m_exporters[index];
}
CQuarelInputDeviceHandler* CQuarelExtensionRoot::GetInputDeviceHandler() { return m_pInputDeviceHandler; }
CQuarelEvaluator* CQuarelExtensionRoot::GetGeometryEvaluator() { return m_pGeometryEvaluator; }
CQuarelBSplineEvaluater* CQuarelExtensionRoot::GetBSplineEvaluator() { return m_pBSplineEvaluator; }
CQuarelBooleanOperationsUtilityBase* CQuarelExtensionRoot::GetBooleanOperationsUtility() { return m_pBooleanUtility; }
int CQuarelExtensionRoot::GetCloudImportersCount() { return m_cloudImporters.size(); }
CQuarelCloudImportInterfaceBase* CQuarelExtensionRoot::GetCloudImporterAt(int index) {
    return index < 0 || index >= GetCloudImportersCount() ? nullptr : m_cloudImporters[index];
}
int CQuarelExtensionRoot::GetCloudExportersCount() { return m_cloudExporters.size(); }
CQuarelCloudExporterBase* CQuarelExtensionRoot::GetCloudExporterAt(int index) {
    return index < 0 || index >= GetCloudExportersCount() ? nullptr : m_cloudExporters[index];
}

void CQuarelExtensionRoot::RegisterUserExtension(CQuarelExtension* extension) { keepFirst(pUserExtension, extension); }
// Unlike the extension itself, the latest maker replaces the earlier one, and it survives a
// shut-down so that Initialize can use it again.
void CQuarelExtensionRoot::RegisterUserExtensionMaker(ExtensionMaker maker) { m_userExtensionMaker = maker; }
void CQuarelExtensionRoot::RegisterImporter(CQuarelImporter* importer) { appendOnce(m_importers, importer); }
void CQuarelExtensionRoot::RegisterExporter(CQuarelExporter* exporter) { appendOnce(m_exporters, exporter); }
void CQuarelExtensionRoot::RegisterCloudImporter(CQuarelCloudImportInterfaceBase* importer) {
    appendOnce(m_cloudImporters, importer);
}
void CQuarelExtensionRoot::RegisterCloudExporter(CQuarelCloudExporterBase* exporter) {
    appendOnce(m_cloudExporters, exporter);
}
void CQuarelExtensionRoot::RegisterGeometryEvaluator(CQuarelEvaluator* e) { keepFirst(m_pGeometryEvaluator, e); }
void CQuarelExtensionRoot::RegisterBSplineEvaluator(CQuarelBSplineEvaluater* e) { keepFirst(m_pBSplineEvaluator, e); }
void CQuarelExtensionRoot::RegisterBooleanOperationsUtility(CQuarelBooleanOperationsUtilityBase* u) {
    keepFirst(m_pBooleanUtility, u);
}
// The latest handler wins here, in contrast to the evaluators, and null leaves the present one in
// place.
void CQuarelExtensionRoot::RegisterInputDeviceHandler(CQuarelInputDeviceHandler* handler) {
    if (handler) m_pInputDeviceHandler = handler;
}
// A plain assignment: null removes the controller, after which SetKeyFrameManager does nothing.
// The other controller setters follow the same rule.
void CQuarelExtensionRoot::SetKeyFrameManagerInstanceController(KeyFrameController* c) {
    m_pKeyFrameManagerController = c;
}
void CQuarelExtensionRoot::SetSequenceContainerInstanceController(SequenceController* c) {
    m_pSequencesContainerController = c;
}
void CQuarelExtensionRoot::SetSceneStatesContainerInstanceController(SceneStatesController* c) {
    m_pSceneStatesContainerController = c;
}
void CQuarelExtensionRoot::SetVRKernelInstanceController(VRKernelController* c) { m_pVRKernelController = c; }
void CQuarelExtensionRoot::SetReferencedMediaManagerInstanceController(MediaController* c) {
    m_pReferencedMediaManager = c;
}
QNetworkAccessManager* CQuarelExtensionRoot::GetNetworkAccessManager() { return m_networkaccessmanager; }
