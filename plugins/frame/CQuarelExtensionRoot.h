/*
 * Joins host and plug-in in one object: the host's setters bring services in, the static
 * registering functions collect what the plug-in offers, and the getters hand those offers back to
 * the host. Because registry and registering functions are static, plug-in code can register
 * without holding a root, and two roots in one library share the same entries. The order is to
 * register a user extension, then call Initialize, in which that extension can add its importers,
 * and at the end AboutToShutDown, which deletes the importers.
 */
#pragma once
// The object a plug-in hands the host first: it answers the host's interface
// casts, takes the host's services and offers the plug-in's importers and
// exporters. Its registry is class-level state, one per plug-in library.
#include "CQuarelExtensionInterfaces.h"

#include <QObject>
#include <QVector>

class CQuarelExtension;

// QObject stands first among the bases because moc requires it. Each interface is a base subobject
// with its own address, so a void pointer from qt_metacast must be cast to exactly the interface
// that was asked for. An interface added to the bases must go into Q_INTERFACES too, or
// qobject_cast will not find it.
class CQuarelExtensionRoot : public QObject,
                             public CQuarelExtensionSupportBasic,
                             public CQuarelExtensionSupportImporting,
                             public CQuarelExtensionSupportExporting,
                             public CQuarelExtensionSupportGeometry,
                             public CQuarelExtensionSupportInputDevice,
                             public CQuarelExtensionSupportCloudImporting,
                             public CQuarelExtensionSupportCloudExporting {
    Q_OBJECT
    Q_INTERFACES(CQuarelExtensionSupportBasic CQuarelExtensionSupportImporting CQuarelExtensionSupportExporting
                     CQuarelExtensionSupportGeometry CQuarelExtensionSupportInputDevice
                         CQuarelExtensionSupportCloudImporting CQuarelExtensionSupportCloudExporting)

public:
    using KeyFrameController = Quarel::CQuarelSingletonController<Quarel::CQuarelKeyFrameManager>;
    using SequenceController = Quarel::CQuarelSingletonController<Quarel::CQuarelSequenceContainer>;
    using SceneStatesController = Quarel::CQuarelSingletonController<Quarel::CQuarelSceneStatesContainer>;
    using VRKernelController = Quarel::CQuarelSingletonController<Quarel::CQuarelVRKernel>;
    using MediaController = Quarel::CQuarelSingletonController<Quarel::CQuarelReferencedMediaManager>;

    // Starts the registered user extension by calling its Initialize. Returns false when there is
    // none to start, as before the first registration or after a shut-down with no maker set.
    virtual bool Initialize() override;
    virtual void SetDocumentsContainer(Quarel::CQuarelDocumentsContainer* p) override;
    virtual void SetMessageManager(Quarel::CQuarelMessageManager* p) override;
    virtual void SetNetworkAccessManager(QNetworkAccessManager* p) override;
    // Passes the pointer on to the registered key-frame controller. Without a controller the call
    // has no effect, so the controller has to be registered before the host calls this.
    virtual void SetKeyFrameManager(Quarel::CQuarelKeyFrameManager* p) override;
    virtual void SetSequenceContainer(Quarel::CQuarelSequenceContainer* p) override;
    virtual void SetSceneStatesContainer(Quarel::CQuarelSceneStatesContainer* p) override;
    virtual void SetGeometryEvaluator(Quarel::CQuarelEvaluator* p) override;
    virtual void SetBSplineEvaluator(Quarel::CQuarelBSplineEvaluater* p) override;
    virtual void SetBooleanOperationsUtility(Quarel::CQuarelBooleanOperationsUtilityBase* p);
    virtual void SetPolygonTriangulator(Quarel::CQuarelPolygonTriangulator* p) override;
    virtual void Set3DTextGeometryGenerator(Quarel::CQuarel3DTextGeometryGenerator* p) override;
    virtual void SetArchivableFactory(Quarel::CQuarelArchivableFactory* p) override;
    virtual void SetQuarelCreator(Quarel::CQuarelCreator* p) override;
    virtual void SetEventWatcher(Quarel::CQuarelEventWatcher* p) override;
    virtual void SetTablesCreator(Quarel::CQuarelTablesCreator* p) override;
    virtual void SetSystemHandler(Quarel::CQuarelSystemHandler* p) override;
    virtual void SetUndoManager(Quarel::CQuarelUndoManager* p) override;
    virtual void SetUtf8Evaluator(Quarel::CQuarelUtf8Evaluater* p) override;
    // Deletes the registered importers and forgets the input device handler and the geometry
    // evaluator, while the Boolean utility stays registered. A second call finds the importer
    // slots already null and deletes nothing twice.
    virtual void AboutToShutDown() override;
    virtual void SetVRKernel(Quarel::CQuarelVRKernel* p) override;
    virtual void SetReferencedMediaManager(Quarel::CQuarelReferencedMediaManager* p) override;
    // Counts slots, not live importers: with two registered it still gives 2 after shut-down, when
    // both slots hold null.
    virtual int GetImportersCount() override;
    // Gives null for an index out of range as well as for a slot emptied at shut-down, so a caller
    // must check the result even below the count. With two importers, -1 and 2 both give null.
    virtual Quarel::CQuarelImporter* GetImporterAt(int index) override;
    virtual int GetExportersCount() override;
    virtual Quarel::CQuarelExporter* GetExporterAt(int index) override;
    virtual Quarel::CQuarelInputDeviceHandler* GetInputDeviceHandler() override;
    virtual Quarel::CQuarelEvaluator* GetGeometryEvaluator() override;
    virtual Quarel::CQuarelBSplineEvaluater* GetBSplineEvaluator() override;
    virtual Quarel::CQuarelBooleanOperationsUtilityBase* GetBooleanOperationsUtility() override;
    virtual int GetCloudImportersCount() override;
    virtual Quarel::CQuarelCloudImportInterfaceBase* GetCloudImporterAt(int index) override;
    virtual int GetCloudExportersCount() override;
    virtual Quarel::CQuarelCloudExporterBase* GetCloudExporterAt(int index) override;

    // Registration by the plug-in's own code.
    static void RegisterUserExtension(CQuarelExtension* extension);
    // How the plug-in makes its user extension again when the host
    // initialises it after a shut-down.
    using ExtensionMaker = CQuarelExtension* (*)();
    // The maker is a plain function pointer, so it stays usable after the extension it made is
    // deleted. It can be set while the library's static objects are being initialised, before a
    // root exists.
    static void RegisterUserExtensionMaker(ExtensionMaker maker);
    // Takes ownership, so the importer must come from new. Null and an importer already in the
    // list are ignored: a, a, null, b leaves two entries.
    static void RegisterImporter(Quarel::CQuarelImporter* importer);
    static void RegisterExporter(Quarel::CQuarelExporter* exporter);
    static void RegisterCloudImporter(Quarel::CQuarelCloudImportInterfaceBase* importer);
    static void RegisterCloudExporter(Quarel::CQuarelCloudExporterBase* exporter);
    // The first evaluator registered stays; a later one is turned away and remains the caller's.
    static void RegisterGeometryEvaluator(Quarel::CQuarelEvaluator* evaluator);
    static void RegisterBSplineEvaluator(Quarel::CQuarelBSplineEvaluater* evaluator);
    // The utility is not deleted at shut-down, so its owner must keep it alive as long as the host
    // may ask for it.
    static void RegisterBooleanOperationsUtility(Quarel::CQuarelBooleanOperationsUtilityBase* utility);
    // The latest handler wins, unlike the geometry evaluator, and null is ignored. The handler it
    // replaces is not deleted; that remains the caller's task.
    static void RegisterInputDeviceHandler(Quarel::CQuarelInputDeviceHandler* handler);
    // Replaces the controller even with null, which is how a caller withdraws one before deleting
    // it.
    static void SetKeyFrameManagerInstanceController(KeyFrameController* controller);
    static void SetSequenceContainerInstanceController(SequenceController* controller);
    static void SetSceneStatesContainerInstanceController(SceneStatesController* controller);
    static void SetVRKernelInstanceController(VRKernelController* controller);
    static void SetReferencedMediaManagerInstanceController(MediaController* controller);
    static QNetworkAccessManager* GetNetworkAccessManager();

private:
    // Holds the first extension registered; one that registers while it is set gets no Initialize
    // call.
    static CQuarelExtension* pUserExtension;
    static ExtensionMaker m_userExtensionMaker;
    // Owns its entries. Shut-down nulls them in place instead of shortening the list, so indexes
    // keep their meaning.
    static QVector<Quarel::CQuarelImporter*> m_importers;
    static QVector<Quarel::CQuarelExporter*> m_exporters;
    static QVector<Quarel::CQuarelCloudImportInterfaceBase*> m_cloudImporters;
    static QVector<Quarel::CQuarelCloudExporterBase*> m_cloudExporters;
    static Quarel::CQuarelInputDeviceHandler* m_pInputDeviceHandler;
    static Quarel::CQuarelEvaluator* m_pGeometryEvaluator;
    static Quarel::CQuarelBSplineEvaluater* m_pBSplineEvaluator;
    static Quarel::CQuarelBooleanOperationsUtilityBase* m_pBooleanUtility;
    // Borrowed: whoever registered the controller deletes it, after taking it out of here.
    static KeyFrameController* m_pKeyFrameManagerController;
    static SequenceController* m_pSequencesContainerController;
    static SceneStatesController* m_pSceneStatesContainerController;
    static VRKernelController* m_pVRKernelController;
    static MediaController* m_pReferencedMediaManager;
    static QNetworkAccessManager* m_networkaccessmanager;
};
