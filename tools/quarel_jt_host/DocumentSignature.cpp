/*
 * Builds one string from a document, so that two documents can be compared by comparing strings.
 * documentSignature walks the tree with a stack of its own and hands each node to node(), which
 * writes type, name, matrix and metadata and then calls material() and geometry() for 3D objects.
 * They all append to one stream, so the order of the calls is part of the result. Coordinates,
 * colours and matrix elements pass through bits(), which makes the comparison exact, without a
 * tolerance.
 */
#include "DocumentSignature.h"

#include "CQuarel3DObject.h"
#include "CQuarelConvert.h"
#include "CQuarelGeometry.h"
#include "CQuarelMaterial.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

using namespace Quarel;

namespace {

// The double's bit pattern in hex: 1.0 gives 3ff0000000000000. Rounded decimals could hide a small
// difference; here even 0.0 ("0") and -0.0 ("8000000000000000") differ.
std::string bits(double d) {
    unsigned long long u;
    std::memcpy(&u, &d, 8);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", u);
    return buf;
}

void colour(std::ostream& out, const char* what, const CQuarelColor& c) {
    out << ' ' << what << ' ' << bits(c.R()) << ',' << bits(c.G()) << ',' << bits(c.B()) << ',' << bits(c.A());
}

void material(std::ostream& out, CQuarelMaterial* material) {
    if (!material) {
        out << " no material";
        return;
    }
    auto* basic = dynamic_cast<CQuarelCommonBasicMaterial*>(material->BasicMaterial());
    if (!basic) {
        out << " other material " << material->Name().Utf8();
        return;
    }
    // A texture ends the description here, so the name and colours of a textured material take no
    // part in the comparison.
    if (const CQuarelTexture* t = basic->Texture(0, false)) {
        QImage image(CQuarelConvert::CQuarelStringToQString(t->FullFilename(false)));
        // One common pixel format, so that the same picture stored in another format can give the
        // same text.
        image = image.convertToFormat(QImage::Format_ARGB32);
        out << " texture " << image.width() << 'x' << image.height() << ':';
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) out << std::hex << image.pixel(x, y) << std::dec << '.';
        return;
    }
    out << " material " << material->Name().Utf8();
    colour(out, "colour", basic->Color());
    out << " alpha " << bits(basic->Alpha(false));
    if (auto* general = dynamic_cast<CQuarelBasicGeneralMaterial*>(basic)) {
        colour(out, "ambient", general->Ambient());
        colour(out, "emission", general->Emission());
        colour(out, "specular", general->Specular());
    }
}

template <class Table, class Put>
void table(std::ostream& out, const char* what, const Table* t, Put put) {
    // A missing table writes nothing, while an empty one writes its name and "0:", so the two stay
    // distinct.
    if (!t) return;
    out << "  " << what << ' ' << t->Count() << ':';
    for (const auto& r : t->Records()) put(r);
    out << '\n';
}

void geometry(std::ostream& out, const CQuarel3DObject& object) {
    const CQuarelGeometry* g = object.Geometry();
    if (!g) return;
    auto xyz = [&](const CQuarel3DVertex& v) { out << ' ' << bits(v.X()) << ',' << bits(v.Y()) << ',' << bits(v.Z()); };
    table(out, "vertices", g->VerticiesTable(), xyz);
    table(out, "normals", g->VerticiesNormalsTable(), xyz);
    table(out, "uvs", object.TextureCoordinatesTable(),
          [&](const CQuarelTextureCoordinate& t) { out << ' ' << bits(t.U()) << ',' << bits(t.V()); });
    table(out, "tri", g->PolygonsTable(), [&](const CQuarel3DPolygon& p) {
        out << " (";
        for (int k = 0; k < p.NumberOfCorners(); ++k) out << (k ? "," : "") << p.At(k);
        out << ')';
    });
    table(out, "seg", g->PolyLinesTable(), [&](const CQuarelSegment& s) { out << ' ' << s.a << '-' << s.b; });
}

void node(std::ostream& out, const CQuarelSceneNode& n, int depth) {
    out << std::string(2 * depth, ' ');
    auto* object = dynamic_cast<const CQuarel3DObject*>(&n);
    out << (object ? "object" : "node") << " type " << n.NodeType() << " \"" << n.Name().Utf8() << "\" matrix";
    const CQuarelMatrix m = n.LocalMatrix();
    for (int i = 0; i < 16; ++i) out << ' ' << bits(m.M(i));
    for (const auto& category : n.MetaData().Categories()) {
        out << " [" << category.name.Utf8() << ':';
        for (const auto& e : category.entries) out << ' ' << e.name.Utf8() << '=' << e.value.Utf8();
        out << ']';
    }
    if (object) material(out, object->Material());
    out << '\n';
    if (object) geometry(out, *object);
}

}  // namespace

std::string documentSignature(CQuarelDocument& document) {
    std::ostringstream out;
    std::vector<std::pair<const CQuarelSceneNode*, int>> stack;
    const std::vector<CQuarelSceneNode*> roots = document.RootNodes();
    // Pushed backwards because the stack gives back the last one first: roots A, B go in as B, A,
    // and A is written first.
    for (size_t i = roots.size(); i-- > 0;) stack.push_back({roots[i], 0});
    std::vector<CQuarelSceneNode*> children;
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        // Skips the whole subtree, as the children are pushed only further down.
        if (n->IsDeleted()) continue;
        node(out, *n, depth);
        children.clear();
        n->Children(children, false);
        for (size_t i = children.size(); i-- > 0;) stack.push_back({children[i], depth + 1});
    }
    return out.str();
}
