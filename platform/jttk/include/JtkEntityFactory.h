#pragma once
#include "JtkCAD.h"

// Makes every toolkit object. One factory per process: objects may be made
// between init and fini; fini frees whatever is left.
class JTK_API JtkEntityFactory {
public:
    static int init(int licence, int options, void* reserved);
    static int fini();
    static bool isInitialized();
    static int liveEntityCount();

    static JtkCADImporter* createCADImporter();
    static JtkCADExporter* createCADExporter();
    static JtkTraverser* createTraverser();
    static JtkTexImageDescription* createTexImageDescription();
    static JtkAssembly* createAssembly(const JtkString& name, int reserved = 0, int id = -1);
    static JtkPart* createPart(const JtkString& name, int reserved = 0, int id = -1);
    static JtkInstance* createInstance(JtkHierarchy* original, int id = -1);
    static JtkTransform* createTransform();
    static JtkMaterial* createMaterial();
    static JtkTexImage* createTexImage(int kind);
    static JtkShape* createTriStripSet(int normalBinding, int colorBinding, int textureBinding);
    static JtkShape* createLineStripSet();
    static JtkProperty* createStringProperty(const JtkString& value);
    static JtkProperty* createIntProperty(int value);
    static JtkProperty* createFloatProperty(float value);
    static JtkProperty* createDateProperty(const short date[6]);

    // Test switch: while set, the CAD importer and exporter are not made.
    static void setCADUnavailableForTesting(bool unavailable);

private:
    friend class JtkRefCounted;
    static void track(JtkRefCounted* entity);
    static void untrack(JtkRefCounted* entity);
    static bool tearingDown();
};
