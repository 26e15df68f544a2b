/*
 * Lets a host and its plug-ins work together through pure virtual interfaces that Qt can tell
 * apart at run time. Host services go in through the setters of the basic interface, while
 * importers, exporters, evaluators and device handlers come out through the getters of the others.
 * No interface here holds state, so the implementing class must keep the pointers it is given.
 */
#pragma once
// The extension interfaces the host declares for its plug-ins, with their
// interface identifiers. Operation order is the host's slot order.
#include "CQuarelImporter.h"
#include "CQuarelServices.h"

#include <QtPlugin>

// Qt's own class, so it is declared outside the Quarel namespace; only pointers to it are used,
// which spares this header the Qt Network include.
class QNetworkAccessManager;

// A plug-in class must implement every operation, even for services it has no use for, or it stays
// abstract. Inserting or reordering operations shifts the later slots, so a plug-in built against
// the former order would be called at the wrong one.
class CQuarelExtensionSupportBasic {
public:
    virtual ~CQuarelExtensionSupportBasic() = default;
    virtual bool Initialize() = 0;
    // The host keeps ownership of its service instances, so an implementation may store the
    // pointer but must not delete it.
    virtual void SetDocumentsContainer(Quarel::CQuarelDocumentsContainer* p) = 0;
    virtual void SetMessageManager(Quarel::CQuarelMessageManager* p) = 0;
    virtual void SetNetworkAccessManager(QNetworkAccessManager* p) = 0;
    virtual void SetReferencedMediaManager(Quarel::CQuarelReferencedMediaManager* p) = 0;
    // Unlike CQuarelUndoManager, for example, this class has no static Instance(), so code that
    // needs it later must keep the pointer.
    virtual void SetKeyFrameManager(Quarel::CQuarelKeyFrameManager* p) = 0;
    virtual void SetSequenceContainer(Quarel::CQuarelSequenceContainer* p) = 0;
    virtual void SetSceneStatesContainer(Quarel::CQuarelSceneStatesContainer* p) = 0;
    virtual void SetGeometryEvaluator(Quarel::CQuarelEvaluator* p) = 0;
    virtual void SetBSplineEvaluator(Quarel::CQuarelBSplineEvaluater* p) = 0;
    virtual void SetPolygonTriangulator(Quarel::CQuarelPolygonTriangulator* p) = 0;
    virtual void Set3DTextGeometryGenerator(Quarel::CQuarel3DTextGeometryGenerator* p) = 0;
    virtual void SetArchivableFactory(Quarel::CQuarelArchivableFactory* p) = 0;
    virtual void SetQuarelCreator(Quarel::CQuarelCreator* p) = 0;
    virtual void SetEventWatcher(Quarel::CQuarelEventWatcher* p) = 0;
    virtual void SetTablesCreator(Quarel::CQuarelTablesCreator* p) = 0;
    virtual void SetSystemHandler(Quarel::CQuarelSystemHandler* p) = 0;
    virtual void SetUndoManager(Quarel::CQuarelUndoManager* p) = 0;
    virtual void SetUtf8Evaluator(Quarel::CQuarelUtf8Evaluater* p) = 0;
    virtual void SetVRKernel(Quarel::CQuarelVRKernel* p) = 0;
    virtual void AboutToShutDown() = 0;
};

class CQuarelExtensionSupportImporting {
public:
    virtual ~CQuarelExtensionSupportImporting() = default;
    virtual int GetImportersCount() = 0;
    virtual Quarel::CQuarelImporter* GetImporterAt(int index) = 0;
};

// CQuarelExporter is known here because CQuarelImporter.h includes the exporter header at its end.
class CQuarelExtensionSupportExporting {
public:
    virtual ~CQuarelExtensionSupportExporting() = default;
    virtual int GetExportersCount() = 0;
    virtual Quarel::CQuarelExporter* GetExporterAt(int index) = 0;
};

// The reverse of SetGeometryEvaluator and SetBSplineEvaluator: here the plug-in supplies the
// evaluators.
class CQuarelExtensionSupportGeometry {
public:
    virtual ~CQuarelExtensionSupportGeometry() = default;
    virtual Quarel::CQuarelEvaluator* GetGeometryEvaluator() = 0;
    virtual Quarel::CQuarelBSplineEvaluater* GetBSplineEvaluator() = 0;
    virtual Quarel::CQuarelBooleanOperationsUtilityBase* GetBooleanOperationsUtility() = 0;
};

class CQuarelExtensionSupportInputDevice {
public:
    virtual ~CQuarelExtensionSupportInputDevice() = default;
    virtual Quarel::CQuarelInputDeviceHandler* GetInputDeviceHandler() = 0;
};

class CQuarelExtensionSupportCloudImporting {
public:
    // Stands before the destructor, unlike in the other interfaces, and so takes the earlier slot.
    // A class deriving from this and the basic interface serves both with one override.
    virtual void SetNetworkAccessManager(QNetworkAccessManager* p) = 0;
    virtual ~CQuarelExtensionSupportCloudImporting() = default;
    virtual int GetCloudImportersCount() = 0;
    virtual Quarel::CQuarelCloudImportInterfaceBase* GetCloudImporterAt(int index) = 0;
};

class CQuarelExtensionSupportCloudExporting {
public:
    virtual ~CQuarelExtensionSupportCloudExporting() = default;
    virtual int GetCloudExportersCount() = 0;
    virtual Quarel::CQuarelCloudExporterBase* GetCloudExporterAt(int index) = 0;
};

// qobject_cast finds an interface by this string, so host and plug-in must agree on it or the cast
// gives null. The macro specialises Qt templates and must stay at global scope.
Q_DECLARE_INTERFACE(CQuarelExtensionSupportBasic, "com.Quarel.QuarelArvento.CQuarelExtensionSupportBasic/1.0")
Q_DECLARE_INTERFACE(CQuarelExtensionSupportImporting, "com.Quarel.QuarelArvento.CQuarelExtensionSupportImporting/1.0")
Q_DECLARE_INTERFACE(CQuarelExtensionSupportExporting, "com.Quarel.QuarelArvento.CQuarelExtensionSupportExporting/1.0")
Q_DECLARE_INTERFACE(CQuarelExtensionSupportGeometry, "com.Quarel.QuarelArvento.CQuarelExtensionSupportGeometry/1.0")
Q_DECLARE_INTERFACE(CQuarelExtensionSupportInputDevice,
                    "com.Quarel.QuarelArvento.CQuarelExtensionSupportInputDevice/1.0")
Q_DECLARE_INTERFACE(CQuarelExtensionSupportCloudImporting,
                    "com.Quarel.QuarelArvento.CQuarelExtensionSupportCloudImporting/1.0")
Q_DECLARE_INTERFACE(CQuarelExtensionSupportCloudExporting,
                    "com.Quarel.QuarelArvento.CQuarelExtensionSupportCloudExporting/1.0")
