#pragma once
// Writes a host document as a JT tree through the toolkit: one handler per
// export.
#include "CQuarel3DObject.h"
#include "CQuarelDocument.h"
#include "CQuarelMaterial.h"
#include "CQuarelNodeVisitor.h"
#include "JtkEntityFactory.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Quarel {

class CQuarelJTHandler : public CQuarelNodeVisitor {
public:
    // One handler per export of a document; Export walks the document it is given.
    explicit CQuarelJTHandler(CQuarelDocument*) {}
    void setExportMethod(int method) { m_exportMethod = method; }
    // Builds and writes the document's JT tree; true when the toolkit's
    // export reports success.
    bool Export(CQuarelDocument* document, CQuarelString file, CQuarelMatrix matrix);

    // Why the last Export failed; empty when it did not.
    const std::string& lastError() const { return m_lastError; }

    // How many bytes the export may take; 0 takes the default, a share of
    // what the process can still take (QuarelMemoryRoom) that leaves room
    // for the copies the toolkit makes when it writes.
    void setBudget(uint64_t bytes) { m_requestedBudget = bytes; }
    static uint64_t defaultBudget();

    bool Apply(CQuarelSceneNode* node, CQuarelMatrix& matrix, CQuarelSceneNode* parent) override;

    bool create3DObject(CQuarel3DObject* object, CQuarelMatrix& matrix, CQuarelSceneNode* parent);
    bool createAssembly(CQuarelSceneNode* node, CQuarelMatrix& matrix, CQuarelSceneNode* parent);
    void processMaterial(CQuarelMaterial* material, JtkAttribHolder* node);
    void processGeometry(CQuarel3DObject* object, JtkShape* set);
    void processPolyLine(CQuarel3DObject* object, JtkShape* set);

    static constexpr int kMethodUnset = -1;

private:
    // What a host part node whose children are all plain 3D objects became:
    // one JT part with a shape set per object.
    struct PartShapes {
        JtkPart* part;
        std::vector<CQuarelMaterial*> materials;  // per object
        bool onPart;                              // one material, on the part
    };

    struct ToolkitSession;
    bool exportTree(ToolkitSession& session, CQuarelDocument* document, const CQuarelString& file,
                    const CQuarelMatrix& matrix);
    void attach(JtkHierarchy* node, CQuarelSceneNode* parent);
    static std::vector<CQuarel3DObject*> shapeObjects(const CQuarelSceneNode& node, bool& collapsible);
    void createPartOfObjects(CQuarelSceneNode* node, const std::vector<CQuarel3DObject*>& objects,
                             CQuarelSceneNode* parent);
    JtkShape* shapeOf(CQuarel3DObject* object);
    // Counts what a node about to be written takes against the budget;
    // false (and the export stopped with its reason) when it does not fit.
    bool spend(const CQuarelSceneNode& node, uint64_t bytes);
    static uint64_t shapeBytes(const CQuarel3DObject& object);

    std::string m_lastError;
    uint64_t m_requestedBudget = 0;
    uint64_t m_budget = 0;
    uint64_t m_spent = 0;
    bool m_stopped = false;
    CQuarelSceneNode* m_rootNode = nullptr;  // the document's one root assembly, written as the JT root
    std::set<CQuarelSceneNode*> m_absorbed;  // objects written as shape sets of their part
    std::map<std::string, PartShapes> m_partShapes;

    std::map<CQuarelString, JtkPart*> m_geometries;
    std::unordered_map<CQuarelSceneNode*, JtkHierarchy*> m_nodes;  // looked up per node: hashed
    std::map<CQuarelMaterial*, JtkMaterial*> m_materials;
    std::map<CQuarelMaterial*, JtkTexImage*> m_textures;
    int m_exportMethod = kMethodUnset;
    JtkAssembly* m_root = nullptr;
};

CQuarelString strcvt(const JtkString& text);

}  // namespace Quarel
