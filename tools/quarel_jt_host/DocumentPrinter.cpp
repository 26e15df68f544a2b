/*
 * Writes a document as indented text, one line for each node. printDocument starts at every root
 * with depth 0, and printNode writes a node's line and then calls itself for the children one
 * level deeper, so a parent comes before its children. Geometry and material are added to that
 * line only for 3D objects that have geometry.
 */
#include "DocumentPrinter.h"

#include "CQuarel3DObject.h"
#include "CQuarelGeometry.h"
#include "CQuarelMaterial.h"

#include <string>
#include <vector>

using namespace Quarel;

namespace {

void printNode(std::ostream& out, const CQuarelSceneNode& node, int depth) {
    std::string indent(2 * depth + 2, ' ');
    auto* object = dynamic_cast<const CQuarel3DObject*>(&node);
    // The 3D object test comes first, so an object is called one whatever IsAssembly and IsPart
    // say.
    out << indent
        << (object              ? "object"
            : node.IsAssembly() ? "assembly"
            : node.IsPart()     ? "part"
                                : "node")
        << " \"" << node.Name().Utf8() << "\"";
    const CQuarelMatrix m = node.LocalMatrix();
    // Elements 3, 7 and 11 are printed as the position. A node that is only rotated still differs
    // from the default matrix and prints "at (0, 0, 0)".
    if (!(m == CQuarelMatrix())) out << " at (" << m.M(3) << ", " << m.M(7) << ", " << m.M(11) << ")";
    for (const auto& category : node.MetaData().Categories())
        for (const auto& e : category.entries) out << " " << e.name.Utf8() << "=" << e.value.Utf8();
    if (object && object->Geometry()) {
        const CQuarelGeometry& g = *object->Geometry();
        out << ": " << (g.VerticiesTable() ? g.VerticiesTable()->Count() : 0) << " vertices";
        if (g.PolygonsTable()) out << ", " << g.PolygonsTable()->Count() << " triangles";
        if (g.PolyLinesTable()) out << ", " << g.PolyLinesTable()->Count() << " segments";
        if (g.VerticiesNormalsTable()) out << ", " << g.VerticiesNormalsTable()->Count() << " normals";
        if (object->TextureCoordinatesTable()) out << ", uvs";
        if (CQuarelMaterial* material = object->Material()) {
            out << ", material " << material->Name().Utf8();
            // Another kind of material leaves basic null, and then just the name is printed.
            auto* basic = dynamic_cast<CQuarelCommonBasicMaterial*>(material->BasicMaterial());
            if (const CQuarelTexture* t = basic ? basic->Texture(0, false) : nullptr)
                out << " (" << t->FullFilename(false).Utf8() << ")";
        }
    }
    out << "\n";
    std::vector<CQuarelSceneNode*> children;
    node.Children(children, false);
    for (auto* child : children) printNode(out, *child, depth + 1);
}

}  // namespace

void printDocument(std::ostream& out, const CQuarelDocument& document) {
    out << "document: " << document.EntityCount() << " entities\n";
    for (auto* root : document.RootNodes()) printNode(out, *root, 0);
}
