#include "DocumentSignature.h"

#include "CQuarel3DObject.h"
#include "CQuarelConvert.h"
#include "CQuarelGeometry.h"
#include "CQuarelMaterial.h"
#include "CQuarelNodeVisitor.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <sstream>

using namespace Quarel;

namespace {

std::string bits(double d) {
    unsigned long long u;
    std::memcpy(&u, &d, 8);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", u);
    return buf;
}

struct Signer : CQuarelNodeVisitor {
    std::ostringstream out;

    void point(const CQuarelMatrix& m, const CQuarel3DVertex& v) {
        for (int r = 0; r < 3; ++r)
            out << bits(m.M(4 * r) * v.X() + m.M(4 * r + 1) * v.Y() + m.M(4 * r + 2) * v.Z() + m.M(4 * r + 3)) << ',';
    }

    void material(CQuarelMaterial* material) {
        if (!material) {
            out << " no material";
            return;
        }
        auto* basic = dynamic_cast<CQuarelCommonBasicMaterial*>(material->BasicMaterial());
        if (!basic) {
            out << " other material";
            return;
        }
        if (const CQuarelTexture* t = basic->Texture(0, false)) {
            QImage image(CQuarelConvert::CQuarelStringToQString(t->FullFilename(false)));
            image = image.convertToFormat(QImage::Format_ARGB32);
            out << " texture " << image.width() << 'x' << image.height() << ':';
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) out << std::hex << image.pixel(x, y) << std::dec << '.';
            return;
        }
        const CQuarelColor c = basic->Color();
        out << " colour " << bits(c.R()) << ',' << bits(c.G()) << ',' << bits(c.B()) << ',' << bits(basic->Alpha(false));
    }

    bool Apply(CQuarelSceneNode* node, CQuarelMatrix& world, CQuarelSceneNode*) override {
        auto* object = dynamic_cast<CQuarel3DObject*>(node);
        if (!object || !object->Geometry()) return true;
        const CQuarelGeometry& g = *object->Geometry();
        const CQuarelVerticiesTable* v = g.VerticiesTable();
        out << "object";
        material(object->Material());
        out << '\n';
        if (const CQuarelPolygonsTable* polygons = g.PolygonsTable()) {
            const CQuarelVerticiesNormalsTable* n = g.VerticiesNormalsTable();
            const CQuarelTextureCoordinatesTable* uv = object->TextureCoordinatesTable();
            for (const auto& p : polygons->Records()) {
                out << " tri";
                for (int k = 0; k < p.NumberOfCorners(); ++k) {
                    const int i = p.At(k);
                    out << " p";
                    point(world, v->At(i));
                    if (n && i < n->Count()) out << "n" << bits(n->At(i).X()) << bits(n->At(i).Y()) << bits(n->At(i).Z());
                    if (uv && i < uv->Count()) out << "t" << bits(uv->At(i).U()) << bits(uv->At(i).V());
                }
                out << '\n';
            }
        } else if (const CQuarelPolyLinesTable* lines = g.PolyLinesTable()) {
            // Lines come back as one chain whose joins between written
            // segments have no length: those are left out.
            for (const auto& s : lines->Records()) {
                const CQuarel3DVertex& a = v->At(s.a);
                const CQuarel3DVertex& b = v->At(s.b);
                if (a.X() == b.X() && a.Y() == b.Y() && a.Z() == b.Z()) continue;
                out << " seg ";
                point(world, a);
                point(world, b);
                out << '\n';
            }
        }
        return true;
    }
};

}  // namespace

std::string documentSignature(CQuarelDocument& document) {
    Signer s;
    s.TraverseDocument(&document);
    return s.out.str();
}
