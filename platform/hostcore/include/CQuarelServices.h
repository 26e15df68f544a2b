#pragma once
#include "CQuarelString.h"
#include "QuarelCoreExport.h"

// The host's service singletons that plug-ins receive. The host owns each
// instance; the core library only keeps the pointer it is given.

#define QUAREL_HOST_SERVICE(Class, Setter)   \
    class QUAREL_CORE_API Class {            \
    public:                                  \
        virtual ~Class();                    \
        static void Setter(Class* instance); \
        static Class* Instance();            \
    };

namespace Quarel {

QUAREL_HOST_SERVICE(CQuarelDocumentsContainer, SetDocumentContainer)
QUAREL_HOST_SERVICE(CQuarelMessageManager, SetInstance)
QUAREL_HOST_SERVICE(CQuarelEvaluator, SetInstance)
QUAREL_HOST_SERVICE(CQuarelBSplineEvaluater, SetInstance)
QUAREL_HOST_SERVICE(CQuarelBooleanOperationsUtilityBase, SetInstance)
QUAREL_HOST_SERVICE(CQuarelPolygonTriangulator, SetInstance)
QUAREL_HOST_SERVICE(CQuarelArchivableFactory, SetInstance)
QUAREL_HOST_SERVICE(CQuarelCreator, SetInstance)
QUAREL_HOST_SERVICE(CQuarelEventWatcher, SetInstance)
QUAREL_HOST_SERVICE(CQuarelTablesCreator, SetInstance)
QUAREL_HOST_SERVICE(CQuarelSystemHandler, SetInstance)
QUAREL_HOST_SERVICE(CQuarelUndoManager, setInstance)
QUAREL_HOST_SERVICE(CQuarelUtf8Evaluater, SetInstance)

// Makes 3D text geometry; plug-ins ask it which font files it can use.
class QUAREL_CORE_API CQuarel3DTextGeometryGenerator {
public:
    virtual ~CQuarel3DTextGeometryGenerator();
    static void SetInstance(CQuarel3DTextGeometryGenerator* instance);
    static CQuarel3DTextGeometryGenerator* Instance();
    // Whether the file is a font the generator can outline.
    virtual bool IsFontFileSupported(const CQuarelString& file) const;
};

// Singletons the plug-ins receive through controllers they register.
class QUAREL_CORE_API CQuarelKeyFrameManager {
public:
    virtual ~CQuarelKeyFrameManager();
};
class QUAREL_CORE_API CQuarelSequenceContainer {
public:
    virtual ~CQuarelSequenceContainer();
};
class QUAREL_CORE_API CQuarelSceneStatesContainer {
public:
    virtual ~CQuarelSceneStatesContainer();
};
class QUAREL_CORE_API CQuarelVRKernel {
public:
    virtual ~CQuarelVRKernel();
};
class QUAREL_CORE_API CQuarelReferencedMediaManager {
public:
    virtual ~CQuarelReferencedMediaManager();
};

// Receives the host's instance of T through its first virtual operation.
template <class T>
class CQuarelSingletonController {
public:
    virtual void SetInstance(T* instance) = 0;
    virtual ~CQuarelSingletonController() = default;
};

// What plug-ins can offer besides importers and exporters.
class QUAREL_CORE_API CQuarelInputDeviceHandler {
public:
    virtual ~CQuarelInputDeviceHandler();
};
class QUAREL_CORE_API CQuarelCloudImportInterfaceBase {
public:
    virtual ~CQuarelCloudImportInterfaceBase();
};
class QUAREL_CORE_API CQuarelCloudExporterBase {
public:
    virtual ~CQuarelCloudExporterBase();
};
class QUAREL_CORE_API CQuarelSimulationKernel {
public:
    virtual ~CQuarelSimulationKernel();
};

}  // namespace Quarel

#undef QUAREL_HOST_SERVICE
