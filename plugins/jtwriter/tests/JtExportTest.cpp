// The export handler and exporter, each file read back through the toolkit.
#include "CQuarel3DObject.h"
#include "CQuarelGeometry.h"
#include "CQuarelJTExporter.h"
#include "CQuarelJTHandler.h"
#include "CQuarelTransformNode.h"
#include "JtkEntityFactory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Quarel;

namespace {

// Builds small host documents for the tests. Its helpers return raw pointers and the export takes
// a raw document pointer, so a Doc has to outlive the run that uses it.
struct Doc {
    std::unique_ptr<CQuarelDocument> doc{CQuarelDocument::Create(true)};
    // A null parent makes the node a root of the document. Tests that need a part node call
    // SetNodeType again on the result.
    CQuarelTransformNode* assembly(const char* name, CQuarelSceneNode* parent = nullptr) {
        auto* n = CQuarelTransformNode::Create(doc.get());
        n->SetName(name);
        n->SetNodeType(eNodeTypeAssembly);
        n->SetParent(parent);
        return n;
    }
    // Puts vertex i at (i, 2i, 3i), so the floats of an exported strip tell which vertices it
    // holds and in what order: 2, 4, 6 is vertex 2. Polygons may have more than three corners, and
    // some tests pass indices out of range on purpose.
    CQuarelGeometry* triangles(std::vector<std::vector<int>> polygons, int vertices = 4, bool normals = true) {
        auto* g = CQuarelGeometry::Create(doc.get());
        auto* v = CQuarelVerticiesTable::Create(doc.get(), true);
        for (int i = 0; i < vertices; ++i) v->Add(i, i * 2, i * 3);
        g->SetVerticiesTable(v);
        if (normals) {
            auto* n = CQuarelVerticiesNormalsTable::Create(doc.get(), true);
            for (int i = 0; i < vertices; ++i) n->Add(0, 0, 1);
            g->SetVerticiesNormalsTable(n);
        }
        auto* p = CQuarelPolygonsTable::Create(doc.get());
        for (auto& poly : polygons) p->AddPolygon(poly);
        g->SetPolygonsTable(p);
        return g;
    }
    // Passing the same geometry to two objects is how a test asks for a part and an instance of
    // it; separate geometries give separate parts.
    CQuarel3DObject* object(const char* name, CQuarelGeometry* g, CQuarelSceneNode* parent,
                            CQuarelMaterial* m = nullptr) {
        auto* o = CQuarel3DObject::Create(doc.get());
        o->SetName(name);
        o->SetGeometry(g);
        o->SetMaterial(m);
        o->SetParent(parent);
        return o;
    }
    // The fourth diffuse component stays 1 whatever a is, so an alpha read back as 0.5 can only
    // have come through SetAlpha.
    CQuarelMaterial* colour(double r, double g, double b, double a = 1) {
        auto* m = CQuarelMaterial::Create(doc.get());
        m->BasicMaterialAsGeneralMaterial()->SetDiffuse(r, g, b, 1);
        m->BasicMaterialAsGeneralMaterial()->SetAlpha(a);
        return m;
    }
};

// Replaces the local matrix instead of adding to it. The offsets sit in the last column here, at
// elements 3, 7 and 11, while the toolkit gives them back at 12, 13 and 14.
void translate(CQuarelSceneNode* n, double x, double y, double z) {
    double e[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
    CQuarelMatrix m;
    m.Load(e);
    n->SetLocalMatrix(m);
}

// Each test gets a directory of its own, removed with the fixture. The base name of the target
// matters, since the tests expect the written root to be called "engine".
struct Export : ::testing::Test {
    QTemporaryDir dir;
    std::string target() const { return dir.filePath("engine.jt").toStdString(); }

    // Makes a new handler on every call and returns only the verdict; a test that needs lastError
    // has to build its own handler.
    bool run(CQuarelDocument* doc, int method = 0) {
        CQuarelJTHandler handler(doc);
        handler.setExportMethod(method);
        return handler.Export(doc, CQuarelString(target().c_str()), CQuarelMatrix());
    }
    // Reads the written file back and hands its root to `check`.
    void readBack(const std::function<void(JtkAssembly*)>& check, const std::string& file = "") {
        // The read needs a toolkit session of its own, because the handler has already finalised
        // the one it wrote with when Export returns.
        JtkEntityFactory::init(0, 0, nullptr);
        JtkCADImporter* importer = JtkEntityFactory::createCADImporter();
        importer->setShapeLoadOption(1);
        JtkHierarchy* root = importer->import((file.empty() ? target() : file).c_str());
        ASSERT_NE(root, nullptr) << importer->lastError().getString();
        ASSERT_EQ(root->typeID(), JtkASSEMBLY);
        // Runs between init and fini, so a check must not keep entity pointers for later use.
        check(static_cast<JtkAssembly*>(root));
        JtkEntityFactory::fini();
    }
};

// The cast checks nothing, so h must be a part; tests whose tree might hold something else assert
// the typeID first.
JtkShape* shapeOf(JtkHierarchy* h) { return static_cast<JtkPart*>(h)->getPolyShape(0, 0); }

// Picks positions for 0, normals for 1 and texture coordinates for any other value. Positions and
// normals are flat, three floats a vertex, so a triangle gives nine. A missing strip makes at()
// throw, which fails the test.
std::vector<float> strip(JtkShape* s, int i, int which = 0) {
    const auto& st = s->strips().at(i);
    return which == 0 ? st.vertices : which == 1 ? st.normals : st.texCoords;
}

TEST_F(Export, EmptyDocumentGivesAChildlessRootNamedAfterTheFile) {
    Doc d;
    ASSERT_TRUE(run(d.doc.get()));
    readBack([](JtkAssembly* root) {
        EXPECT_EQ(root->name().str(), "engine");
        EXPECT_EQ(root->numChildren(), 0);
    });
}

// The first object to show the geometry becomes the part, and the second becomes an instance of it
// with its own name, transform and colour. The green read from the instance and the red from the
// part show that sharing a shape does not share the material.
TEST_F(Export, SharedDefinitionsBecomePartAndInstance) {
    Doc d;
    auto* a = d.assembly("A");
    translate(a, 1, 2, 3);
    CQuarelGeometry* g = d.triangles({{0, 1, 2}});
    d.object("first", g, a, d.colour(1, 0, 0));
    auto* second = d.object("second", g, a, d.colour(0, 1, 0, 0.5));
    translate(second, 0, 0, 9);
    d.assembly("B");  // a second root: the roots go under the file's root
    ASSERT_TRUE(run(d.doc.get()));
    readBack([](JtkAssembly* root) {
        ASSERT_EQ(root->numChildren(), 2);
        auto* a = static_cast<JtkAssembly*>(root->child(0));
        EXPECT_EQ(a->name().str(), "A");
        EXPECT_EQ(a->setting(), 5);
        double e[16];
        static_cast<JtkTransform*>(a->getAttrib(JtkTRANSFORM, 0))->getTElements(e);
        EXPECT_EQ(e[12], 1.0);  // transposed: translation in the last row
        ASSERT_EQ(a->numChildren(), 2);
        JtkHierarchy* part = a->child(0);
        JtkHierarchy* instance = a->child(1);
        ASSERT_EQ(part->typeID(), JtkPART);
        ASSERT_EQ(instance->typeID(), JtkINSTANCE);
        EXPECT_EQ(static_cast<JtkInstance*>(instance)->original(), part);
        EXPECT_EQ(instance->name().str(), "second");
        static_cast<JtkTransform*>(instance->getAttrib(JtkTRANSFORM, 0))->getTElements(e);
        EXPECT_EQ(e[14], 9.0);
        float c[4];
        instance->getMaterial()->getDiffuseColor(c);
        EXPECT_EQ(c[1], 1.0f);
        EXPECT_EQ(c[3], 0.5f);
        part->getMaterial()->getDiffuseColor(c);
        EXPECT_EQ(c[0], 1.0f);
        // Vertices 0, 1 and 2 by the (i, 2i, 3i) rule.
        EXPECT_EQ(strip(shapeOf(part), 0), (std::vector<float>{0, 0, 0, 1, 2, 3, 2, 4, 6}));
    });
}

// With one root assembly no extra level is added: A itself becomes the file's root and keeps its
// transform and property, but takes the file's name. SharedDefinitionsBecomePartAndInstance has a
// second root, so there A stays a child.
TEST_F(Export, OneRootAssemblyIsTheFilesRootAndPartsKeepTheirShapes) {
    // What an import makes: a root assembly with properties, a part node of
    // two objects, and a copy of it showing the same geometry in its own colour.
    Doc d;
    auto* a = d.assembly("A");
    translate(a, 1, 2, 3);
    a->MetaData().InsertCatagory("JtProperties");
    a->MetaData().SetValue("Ann", "By", "JtProperties", "");
    auto* p = d.assembly("P", a);
    p->SetNodeType(eNodeTypePart);
    CQuarelMaterial* red = d.colour(1, 0, 0);
    CQuarelGeometry* g1 = d.triangles({{0, 1, 2}});
    CQuarelGeometry* g2 = d.triangles({{1, 2, 3}});
    // Both objects use the same material, so the colour is expected on the part itself, where
    // getMaterial finds it below.
    d.object("", g1, p, red);
    d.object("", g2, p, red);
    CQuarelSceneNode* copy = p->CreateTreeCopy(d.doc.get(), a, true);
    copy->SetName("I");
    CQuarelMaterial* green = d.colour(0, 1, 0);
    std::vector<CQuarelSceneNode*> copies;
    copy->Children(copies, false);
    // The cast result is used unchecked, which holds because P was given nothing but 3D objects
    // before it was copied.
    for (auto* o : copies) dynamic_cast<CQuarel3DObject*>(o)->SetMaterial(green);
    ASSERT_TRUE(run(d.doc.get()));
    readBack([](JtkAssembly* root) {
        EXPECT_EQ(root->name().str(), "engine");
        double e[16];
        static_cast<JtkTransform*>(root->getAttrib(JtkTRANSFORM, 0))->getTElements(e);
        EXPECT_EQ(e[12], 1.0);
        ASSERT_EQ(root->numProperties(), 1);
        ASSERT_EQ(root->numChildren(), 2);
        auto* part = static_cast<JtkPart*>(root->child(0));
        ASSERT_EQ(part->typeID(), JtkPART);
        EXPECT_EQ(part->name().str(), "P");
        // Two shape sets in one part: the objects are folded into their part node and do not
        // become child parts.
        EXPECT_EQ(part->numPolyShapes(0), 2);
        float c[4];
        part->getMaterial()->getDiffuseColor(c);
        EXPECT_EQ(c[0], 1.0f);
        JtkHierarchy* instance = root->child(1);
        ASSERT_EQ(instance->typeID(), JtkINSTANCE);
        EXPECT_EQ(static_cast<JtkInstance*>(instance)->original(), part);
        instance->getMaterial()->getDiffuseColor(c);
        EXPECT_EQ(c[1], 1.0f);
    });
}

// Each case fills a fresh document, which is exported and read back before its check sees the
// root. To cover another tree shape, add an entry with a name, a build and a check.
TEST_F(Export, TreeShapes) {
    struct Case {
        const char* name;
        std::function<void(Doc&)> build;
        std::function<void(JtkAssembly*)> check;
    } cases[] = {
        {"first without tables: nothing for both",
         [](Doc& d) {
             // The geometry has no tables at all, so the first object gives no part. The second
             // shares it and must not become an instance of something that was never written.
             auto* g = CQuarelGeometry::Create(d.doc.get());
             d.object("x", g, nullptr);
             d.object("y", g, nullptr);
         },
         [](JtkAssembly* r) { EXPECT_EQ(r->numChildren(), 0); }},
        {"children of an instance and of a plain node go to the root",
         [](Doc& d) {
             // The four children are p, its instance i, and the two assemblies. An instance cannot
             // hold children and the plain node makes no JT node, so what hangs below either one
             // moves up to the root.
             CQuarelGeometry* g = d.triangles({{0, 1, 2}});
             d.object("p", g, nullptr);
             auto* inst = d.object("i", g, nullptr);
             auto* below = d.assembly("belowInstance");
             below->SetParent(inst);
             auto* plain = CQuarelTransformNode::Create(d.doc.get());  // neither part nor assembly
             d.assembly("belowPlain", plain);
         },
         [](JtkAssembly* r) {
             ASSERT_EQ(r->numChildren(), 4);
             EXPECT_EQ(r->child(2)->name().str(), "belowInstance");
             EXPECT_EQ(r->child(3)->name().str(), "belowPlain");
         }},
        {"deleted nodes and their subtrees make nothing",
         [](Doc& d) {
             // Only the parent is marked as deleted. The child is not, so a count of zero shows
             // that the whole subtree is skipped.
             auto* a = d.assembly("gone");
             a->SetDeleted(true);
             d.assembly("child", a);
         },
         [](JtkAssembly* r) { EXPECT_EQ(r->numChildren(), 0); }},
        {"nameless nodes take label, ~ and index",
         [](Doc& d) {
             for (int i = 0; i < 12; ++i) CQuarelGeometry::Create(d.doc.get());  // ids 0..11
             auto* nameless = CQuarel3DObject::Create(d.doc.get());              // id 12
             // The geometry has to be made after the object: created earlier, it and its tables
             // would take ids first and the expected name would no longer end in 12.
             nameless->SetGeometry(d.triangles({{0, 1, 2}}));
         },
         [](JtkAssembly* r) {
             ASSERT_EQ(r->numChildren(), 1);
             EXPECT_EQ(r->child(0)->name().str(), "L~12");
         }},
        {"empty polylines: one strip of no vertices",
         [](Doc& d) {
             // Here the tables exist but are empty, unlike the case without tables, so the object
             // still becomes a part with a line strip set.
             auto* g = CQuarelGeometry::Create(d.doc.get());
             g->SetVerticiesTable(CQuarelVerticiesTable::Create(d.doc.get(), true));
             g->SetPolyLinesTable(CQuarelPolyLinesTable::Create(d.doc.get()));
             d.object("lines", g, nullptr);
         },
         [](JtkAssembly* r) {
             JtkShape* s = shapeOf(r->child(0));
             EXPECT_EQ(s->typeID(), JtkLINE_STRIP_SET);
             ASSERT_EQ(s->numPrimitives(), 1);
             EXPECT_TRUE(strip(s, 0).empty());
         }},
        {"quad: one strip of four as 0, 1, 3, 2; bad corners skipped",
         [](Doc& d) {
             // A strip needs zigzag order: 0, 1, 3, 2 gives triangles 0 1 3 and 1 3 2, which cover
             // the quad. Index 9 is past the four vertices and -1 is below zero; each of those
             // polygons has only two usable corners, so neither leaves a strip.
             d.object("q", d.triangles({{0, 1, 2, 3}, {0, 9, 1}, {-1, 0, 1}}), nullptr);
         },
         [](JtkAssembly* r) {
             JtkShape* s = shapeOf(r->child(0));
             ASSERT_EQ(s->numPrimitives(), 1);
             EXPECT_EQ(strip(s, 0), (std::vector<float>{0, 0, 0, 1, 2, 3, 3, 6, 9, 2, 4, 6}));
             // Four vertices with three floats each, so the normals follow the strip's vertices
             // one to one.
             EXPECT_EQ(strip(s, 0, 1).size(), 12u);
         }},
        {"hexagon: 0, 1, 5, 2, 4, 3; triangles as they are",
         [](Doc& d) {
             // The strip order takes corners in turn from the two ends of the polygon: 0, 1, then
             // 5, 2, 4, 3. The triangle keeps its corner order, so its strip starts at vertex 5,
             // which is (5, 10, 15). Six vertices are needed for index 5 to be valid.
             d.object("h", d.triangles({{0, 1, 2, 3, 4, 5}, {5, 0, 3}}, 6), nullptr);
         },
         [](JtkAssembly* r) {
             JtkShape* s = shapeOf(r->child(0));
             ASSERT_EQ(s->numPrimitives(), 2);
             std::vector<float> want;
             for (int i : {0, 1, 5, 2, 4, 3}) want.insert(want.end(), {float(i), float(2 * i), float(3 * i)});
             EXPECT_EQ(strip(s, 0), want);
             EXPECT_EQ(strip(s, 1), (std::vector<float>{5, 10, 15, 0, 0, 0, 3, 6, 9}));
         }},
        {"triangles the import made of one strip are that strip again",
         [](Doc& d) {
             auto* g = d.triangles({}, 5);
             // A strip over vertices 0 to 4 holds triangles 0 1 2, then 1 2 3 with its winding
             // turned, then 2 3 4. The middle one is added last, as 3 2 1, so the strip has to be
             // found by shared edges and not by the order of the table.
             g->PolygonsTable()->AddTriangle(0, 1, 2, 1, 0, 0);
             g->PolygonsTable()->AddTriangle(2, 3, 4, 1, 0, 0);
             g->PolygonsTable()->AddTriangle(3, 2, 1, 1, 0, 0);
             d.object("s", g, nullptr);
         },
         [](JtkAssembly* r) {
             JtkShape* s = shapeOf(r->child(0));
             ASSERT_EQ(s->numPrimitives(), 1);
             // Five vertices of three floats; three separate triangles would take 27.
             EXPECT_EQ(strip(s, 0).size(), 15u);
         }},
        {"part nodes without objects: parts of their own, none an instance",
         [](Doc& d) {
             // Both nodes have the same empty list of objects, and that match must not turn e2
             // into an instance of e1.
             for (const char* name : {"e1", "e2"}) d.assembly(name)->SetNodeType(eNodeTypePart);
         },
         [](JtkAssembly* r) {
             ASSERT_EQ(r->numChildren(), 2);
             for (int i = 0; i < 2; ++i) EXPECT_EQ(r->child(i)->typeID(), JtkPART);
         }},
        {"segments: a chain is one strip, disjoint ones separate strips",
         [](Doc& d) {
             auto* g = CQuarelGeometry::Create(d.doc.get());
             auto* v = CQuarelVerticiesTable::Create(d.doc.get(), true);
             for (double x : {0.0, 1.0, 2.0, 5.0, 6.0}) v->Add(x, x, 0);
             auto* lines = CQuarelPolyLinesTable::Create(d.doc.get());
             // Segments 0-1 and 1-2 meet at vertex 1 and join into a strip of three points.
             // Segment 3-4 shares no vertex with them and starts a strip of its own.
             lines->AddSegment(0, 1);
             lines->AddSegment(1, 2);
             lines->AddSegment(3, 4);
             g->SetVerticiesTable(v);
             g->SetPolyLinesTable(lines);
             d.object("l", g, nullptr);
         },
         [](JtkAssembly* r) {
             JtkShape* s = shapeOf(r->child(0));
             ASSERT_EQ(s->numPrimitives(), 2);
             EXPECT_EQ(strip(s, 0), (std::vector<float>{0, 0, 0, 1, 1, 0, 2, 2, 0}));
             EXPECT_EQ(strip(s, 1), (std::vector<float>{5, 5, 0, 6, 6, 0}));
         }},
        {"a material of another kind: no attribute",
         [](Doc& d) {
             // The measured material replaces the basic one, so there is no colour or texture to
             // take; the object is still written, just without either attribute.
             auto* m = CQuarelMaterial::Create(d.doc.get());
             m->SetBasicMaterial(std::make_unique<CQuarelMeasuredMaterial>());
             d.object("m", d.triangles({{0, 1, 2}}), nullptr, m);
         },
         [](JtkAssembly* r) {
             EXPECT_EQ(r->child(0)->getMaterial(), nullptr);
             EXPECT_EQ(r->child(0)->getTexImage(), nullptr);
         }},
        {"no normal table: strips without normals",
         [](Doc& d) {
             d.object("n", d.triangles({{0, 1, 2}}, 3, false), nullptr);
         },
         [](JtkAssembly* r) {
             JtkShape* s = shapeOf(r->child(0));
             EXPECT_TRUE(strip(s, 0, 1).empty());
             EXPECT_EQ(strip(s, 0).size(), 9u);
         }},
    };
    // All cases write to the same target, so each file is read back before the next case replaces
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        c.build(d);
        ASSERT_TRUE(run(d.doc.get()));
        readBack(c.check);
    }
}

// A texture that decodes is written in place of the colour, and one that does not falls back to
// the material's colour, so one broken image does not fail the export.
TEST_F(Export, TexturesAreReusedAndUndecodableOnesGiveColours) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 255, 255));
    // QImage counts rows from the top, so (0, 1) is the lower left pixel of this 2 by 2 image. The
    // blue fill makes a flipped image show up as a blue first pixel.
    image.setPixel(0, 1, qRgba(255, 0, 0, 255));  // bottom-left red
    image.save(dir.filePath("t.png"));
    QFile broken(dir.filePath("broken.png"));
    broken.open(QIODevice::WriteOnly);
    // The file exists and can be opened, so it is the decoding that fails.
    broken.write("no image");
    broken.close();
    Doc d;
    CQuarelMaterial* textured = d.colour(1, 1, 1);
    textured->BasicMaterialAsGeneralMaterial()->SetTexture(CQuarelString(dir.filePath("t.png").toUtf8().constData()),
                                                           0);
    // These fractions are exact in binary, so the value read back as a float can be compared with
    // EXPECT_EQ.
    CQuarelMaterial* undecodable = d.colour(0.25, 0.5, 0.75);
    undecodable->BasicMaterialAsGeneralMaterial()->SetTexture(
        CQuarelString(dir.filePath("broken.png").toUtf8().constData()), 0);
    // Every object gets its own geometry; a shared one would make b an instance of a, and the test
    // is about two parts that use one texture.
    d.object("a", d.triangles({{0, 1, 2}}), nullptr, textured);
    d.object("b", d.triangles({{0, 1, 2}}), nullptr, textured);
    d.object("c", d.triangles({{0, 1, 2}}), nullptr, undecodable);
    ASSERT_TRUE(run(d.doc.get()));
    readBack([](JtkAssembly* r) {
        ASSERT_EQ(r->numChildren(), 3);
        JtkTexImage* t = r->child(0)->getTexImage();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(r->child(1)->getTexImage(), t);
        EXPECT_EQ(r->child(0)->getMaterial(), nullptr);
        JtkTexImageDescription* desc = JtkEntityFactory::createTexImageDescription();
        t->fillDescription(desc);
        int dims, h, w, depth;
        desc->getSize(dims, h, w, depth);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(desc->getPixelFormat(), 2);
        const unsigned char* px = desc->getPixels(0);
        EXPECT_EQ(px[0], 255);  // first bytes: bottom-left pixel, red
        // Red first and blue zero also settles the channel order: with blue first, these two bytes
        // would be swapped.
        EXPECT_EQ(px[2], 0);
        EXPECT_EQ(r->child(2)->getTexImage(), nullptr);
        float c[4];
        r->child(2)->getMaterial()->getDiffuseColor(c);
        EXPECT_EQ(c[2], 0.75f);
    });
}

// Runs one good export, then two that fail in different ways. After each failure the toolkit must
// be finalised, and at the end the first file must still have the same bytes.
TEST_F(Export, FailuresKeepTheOldFileAndFinaliseTheToolkit) {
    Doc d;
    d.assembly("A");
    ASSERT_TRUE(run(d.doc.get()));
    QFile f(QString::fromStdString(target()));
    f.open(QIODevice::ReadOnly);
    const QByteArray before = f.readAll();
    f.close();
    CQuarelJTHandler handler(d.doc.get());
    // Fails because the directory "missing" was never created.
    EXPECT_FALSE(handler.Export(d.doc.get(), CQuarelString(dir.filePath("missing/engine.jt").toUtf8().constData()),
                                CQuarelMatrix()));
    EXPECT_FALSE(JtkEntityFactory::isInitialized());
    // The switch belongs to the toolkit and not to one handler, so it has to be turned back off or
    // later exports in this process would fail too. This run aims at the existing target, which is
    // what gives the final byte comparison its meaning.
    JtkEntityFactory::setCADUnavailableForTesting(true);
    EXPECT_FALSE(run(d.doc.get()));
    JtkEntityFactory::setCADUnavailableForTesting(false);
    EXPECT_FALSE(JtkEntityFactory::isInitialized());
    EXPECT_EQ(JtkEntityFactory::liveEntityCount(), 0);
    QFile again(QString::fromStdString(target()));
    again.open(QIODevice::ReadOnly);
    EXPECT_EQ(again.readAll(), before);
}

TEST_F(Export, TreesDeeperThanTheReaderTakesAreRefusedWithAReason) {
    // Host assemblies nested n deep under one root assembly: the root is the
    // file's root, so the JT tree nests n - 1 deep.
    struct Case {
        // At 257 host assemblies the tree nests 256 levels below the root, the deepest that is
        // accepted; 258 gives 257, one too many. The 20000 case expects the same plain refusal for
        // a tree far past the limit.
        int depth;
        bool written;
    } cases[] = {{257, true}, {258, false}, {20000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        Doc d;
        CQuarelSceneNode* parent = nullptr;
        for (int i = 0; i < c.depth; ++i) parent = d.assembly("a", parent);
        CQuarelJTHandler handler(d.doc.get());
        handler.setExportMethod(0);
        EXPECT_EQ(handler.Export(d.doc.get(), CQuarelString(target().c_str()), CQuarelMatrix()), c.written);
        EXPECT_EQ(
            handler.lastError(),
            c.written ? "" : "the tree nests deeper than 256 levels, more than the reader takes: nothing written");
        EXPECT_FALSE(JtkEntityFactory::isInitialized());
        // Read back only when written, because after a refusal the target can still hold the file
        // of an earlier case. Reading it also shows that the reader accepts a tree right at the
        // limit.
        if (c.written) readBack([](JtkAssembly* root) { EXPECT_EQ(root->numChildren(), 1); });
    }
}

// Two parts share one name of 300 bytes, longer than the 255 that common file systems allow for a
// file name. Their files need shortened names that still differ, while the part names inside the
// tree stay whole.
TEST_F(Export, LongNamesStayWholeAndTheirPartFilesAreShortened) {
    const std::string longName(300, 'n');
    Doc d;
    auto* a = d.assembly("A");
    // A second root keeps A a child of the file's root, which is where the check looks for it.
    d.assembly("B");
    d.object(longName.c_str(), d.triangles({{0, 1, 2}}), a);
    d.object(longName.c_str(), d.triangles({{1, 2, 3}}), a);
    ASSERT_TRUE(run(d.doc.get(), 1));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    // The main file and one file for each of the two parts; a clash between the shortened names
    // would leave only two.
    ASSERT_EQ(files.size(), 3);
    for (const QString& f : files) EXPECT_LE(f.toUtf8().size(), 255) << f.toStdString();
    readBack([&](JtkAssembly* root) {
        auto* parent = static_cast<JtkAssembly*>(root->child(0));
        ASSERT_EQ(parent->numChildren(), 2);
        for (int i = 0; i < 2; ++i) {
            auto* part = static_cast<JtkPart*>(parent->child(i));
            EXPECT_EQ(part->name().str(), longName);
            // A shape count of one for each part shows that the reader found both part files
            // through their shortened names.
            EXPECT_EQ(part->numPolyShapes(0), 1);
        }
    });
}

TEST_F(Export, ExporterFormatsLayoutsAndIgnoredParameters) {
    CQuarelJTExporter exporter;
    // One entry is there beforehand to show that ListSupportedFormats appends: the total is three
    // and the JT formats start at index 1.
    std::vector<CQuarelExportFormatInfo> formats{{CQuarelString("obj"), CQuarelString("OBJ"), 3}};
    exporter.ListSupportedFormats(formats);
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[1].m_name, CQuarelString("JT Single File"));
    EXPECT_EQ(formats[1].m_format, 10);
    EXPECT_EQ(formats[2].m_name, CQuarelString("JT Multi File"));
    EXPECT_EQ(formats[2].m_format, 20);
    EXPECT_FALSE(exporter.ExportSceneNode(nullptr, true));
    EXPECT_TRUE(exporter.IsVisible());
    EXPECT_TRUE(exporter.ExporterRequirements().m_needsDocument);

    // The null check comes before any toolkit work, so no session is open afterwards.
    EXPECT_FALSE(exporter.Export());  // null document
    EXPECT_EQ(exporter.LastError(), CQuarelString("no document to export"));
    EXPECT_FALSE(JtkEntityFactory::isInitialized());

    Doc d;
    auto* a = d.assembly("A");
    d.object("p", d.triangles({{0, 1, 2}}), a);
    CQuarelExportParameters& p = exporter.Parameters();
    p.m_document = d.doc.get();
    // Only format 20 puts the part in a file of its own, named p.jt after the part. The unset
    // format -1 behaves like the single file one.
    struct Case {
        int format;
        bool partFile;
    } cases[] = {{-1, false}, {10, false}, {20, true}};
    for (const auto& c : cases) {
        // A new directory for each format, so a p.jt from one case cannot be seen by another.
        QTemporaryDir out;
        p.m_targetFile = CQuarelString(out.filePath("engine.jt").toUtf8().constData());
        p.m_format = c.format;
        ASSERT_TRUE(exporter.Export()) << c.format;
        EXPECT_EQ(QFile::exists(out.filePath("p.jt")), c.partFile) << c.format;
    }
    // Both exports use the same file name in different directories, because the root is named
    // after the file and another name would change the bytes being compared.
    QTemporaryDir plain, dressed;
    p.m_format = 10;
    p.m_targetFile = CQuarelString(plain.filePath("engine.jt").toUtf8().constData());
    ASSERT_TRUE(exporter.Export());
    p.m_unit = CQuarelUnit(0.001);
    std::vector<CQuarelSceneState*> states;
    p.m_sceneStates = &states;
    // Serves only as a non-null pointer. No section plane lies behind it, so this works only while
    // the export leaves the parameter unread.
    p.m_sectionPlane = reinterpret_cast<CQuarelSectionPlane*>(&states);
    p.m_targetFile = CQuarelString(dressed.filePath("engine.jt").toUtf8().constData());
    ASSERT_TRUE(exporter.Export());
    QFile x(plain.filePath("engine.jt")), y(dressed.filePath("engine.jt"));
    x.open(QIODevice::ReadOnly);
    y.open(QIODevice::ReadOnly);
    // Equal bytes show that unit, scene states and section plane leave no trace in the output.
    EXPECT_EQ(x.readAll(), y.readAll());
}

}  // namespace
