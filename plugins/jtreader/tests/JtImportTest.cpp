// The import plug-in as the host meets it: loaded with QPluginLoader, cast by
// interface identifier, fed files the toolkit wrote.
#include "CQuarel3DObject.h"
#include "CQuarelDocument.h"
#include "CQuarelExtensionInterfaces.h"
#include "CQuarelGeometry.h"
#include "CQuarelMaterial.h"
#include "CQuarelTransform.h"
#include "ChildProcess.h"
#include "JtkBuild.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace Quarel;
using jtk_build::bigStrip;
using jtk_build::doublingBomb;
using jtk_build::inChild;
using jtk_build::kAddressSpaceLimitWorks;

namespace {

// The function's static variables load and initialize the plug-in once, at the first call, and
// keep it for the whole run. The result is null when the library cannot be loaded.
QObject* pluginRoot() {
    static QPluginLoader loader(QUAREL_JT_READER_PATH);
    static QObject* root = [] {
        QObject* r = loader.instance();
        if (r) qobject_cast<CQuarelExtensionSupportBasic*>(r)->Initialize();
        return r;
    }();
    return root;
}

// Shuts the plug-in down at the end, as the host does.
struct ShutDown : ::testing::Environment {
    // Asks for the root through pluginRoot, so a run whose tests never touched the plug-in loads
    // it here just to shut it down.
    void TearDown() override {
        if (QObject* root = pluginRoot()) qobject_cast<CQuarelExtensionSupportBasic*>(root)->AboutToShutDown();
    }
};
// Registered while the program's static variables are set up, before the tests start. GoogleTest
// owns the environment and deletes it.
const auto* const shutDown = ::testing::AddGlobalTestEnvironment(new ShutDown);

// Null if the plug-in did not load or does not offer the importing interface; the fixture's SetUp
// checks this before each of its tests.
CQuarelImporter* importer() {
    QObject* root = pluginRoot();
    if (!root) return nullptr;
    auto* importing = qobject_cast<CQuarelExtensionSupportImporting*>(root);
    return importing ? importing->GetImporterAt(0) : nullptr;
}

// Gives each test a temporary folder of its own. A test writes a JT file there with the toolkit,
// imports it through the plug-in and looks at the document. The folder is declared first because
// the two paths below are built from it.
struct Import : ::testing::Test {
    QTemporaryDir dir;
    std::string file = dir.filePath("in.jt").toStdString();
    std::string textures = dir.filePath("tex").toStdString();

    void SetUp() override {
        ASSERT_NE(importer(), nullptr);
        QDir().mkpath(QString::fromStdString(textures));
    }
    // Writes the tree that `build` makes as a single file.
    void write(const std::function<JtkHierarchy*()>& build) {
        // The toolkit is started and ended around each file, so the import that follows begins
        // with it closed. The tree must be built between the two calls, which is why the tests
        // pass a function and not a finished tree.
        JtkEntityFactory::init(0, 0, nullptr);
        JtkHierarchy* root = build();
        JtkCADExporter* e = JtkEntityFactory::createCADExporter();
        e->setOutputFolder(dir.path().toStdString().c_str());
        e->setFileLayout(JtkCADExporter::SINGLE_FILE);
        ASSERT_EQ(e->exportTree(root), 1) << e->lastError().getString();
        // The exporter names the file after the root, so it is renamed to the one name that run
        // reads. The root's name is still needed here, hence fini comes last.
        std::rename((dir.path().toStdString() + "/" + root->name().str() + ".jt").c_str(), file.c_str());
        JtkEntityFactory::fini();
    }
    // An empty path stands for the fixture's own file, and a budget left out has only zeros, which
    // take the defaults.
    std::unique_ptr<CQuarelDocument> run(bool polylines = true, const std::string& path = "",
                                         const CQuarelImportBudget& budget = {}) {
        CQuarelImportParamters p;
        p.m_fileName = CQuarelString((path.empty() ? file : path).c_str());
        p.m_textureOutputDirectory = CQuarelString(textures.c_str());
        p.m_importPolyLines = polylines;
        p.m_budget = budget;
        return std::unique_ptr<CQuarelDocument>(importer()->Import(p));
    }
    // Imports `path` limited to `bytes` of address space; the importer's
    // reason, or why the child failed.
    std::string importUnder(unsigned long long bytes, const std::string& path) {
        // Runs in a child process because the limit lowers the hard value too and could not be
        // raised again: it would hold for all later tests.
        return inChild([&] {
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_AS, &limit);
            auto doc = run(true, path);
            // A stopped import still gives a document, but one without entities. "imported" begins
            // like none of the expected reasons, so an import that got through fails the
            // comparison.
            return doc && doc->EntityCount() == 0 ? importer()->LastError().Utf8() : std::string("imported");
        });
    }
};

std::vector<CQuarelSceneNode*> kids(const CQuarelSceneNode* n) {
    std::vector<CQuarelSceneNode*> out;
    n->Children(out, false);
    return out;
}

CQuarel3DObject* object(CQuarelSceneNode* n) { return dynamic_cast<CQuarel3DObject*>(n); }

using jtk_build::texture;
using jtk_build::translation;

// One strip for each count, with coordinates that just run 0, 1, 2 and so on. Each vertex gets a
// normal and, unless withUv is false, a texture coordinate; whether the importer takes them
// depends on the bindings.
JtkShape* triangleStrips(int normalBinding, int texBinding, std::vector<int> counts, bool withUv = true) {
    JtkShape* s = JtkEntityFactory::createTriStripSet(normalBinding, 0, texBinding);
    for (int v : counts) {
        std::vector<float> xyz(3 * v), n(3 * v, 1.0f), uv(2 * v, 0.5f);
        for (int i = 0; i < 3 * v; ++i) xyz[i] = float(i);
        s->addPrimitive(xyz.data(), v, n.data(), v, nullptr, 0, withUv ? uv.data() : nullptr, withUv ? v : 0);
    }
    return s;
}

JtkMaterial* diffuse(float r, float g, float b, float a) {
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    float c[4] = {r, g, b, a};
    m->setDiffuseColor(c);
    return m;
}

TEST(ImportPlugin, MetadataCastsAndImporter) {
    // A second loader for the same library, used to read its metadata and to show below that both
    // loaders give the same root object.
    QPluginLoader loader(QUAREL_JT_READER_PATH);
    QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), "com.Quarel.QuarelArvento.Importer.JT/1.0");
    EXPECT_EQ(meta.value("className").toString(), "CQuarelExtensio_JTImporterRoot");
    // Qt 5.15's moc leaves an empty "MetaData" object out.
    EXPECT_TRUE(meta.value("MetaData").toObject().isEmpty());
    EXPECT_EQ(meta.value("debug").toBool(), false);
    QObject* root = pluginRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, loader.instance());  // one root per process
    EXPECT_STREQ(root->metaObject()->className(), "CQuarelExtensio_JTImporterRoot");
    // The interface must be found by its identifier string and the class by its name, as the
    // host's casts rely on these strings.
    EXPECT_NE(root->qt_metacast("com.Quarel.QuarelArvento.CQuarelExtensionSupportImporting/1.0"), nullptr);
    EXPECT_NE(root->qt_metacast("CQuarelExtensionRoot"), nullptr);
    auto* importing = qobject_cast<CQuarelExtensionSupportImporting*>(root);
    EXPECT_EQ(importing->GetImportersCount(), 1);
    CQuarelImporter* jt = importing->GetImporterAt(0);
    EXPECT_EQ(jt->ImporterName(), CQuarelString("JT"));
    EXPECT_TRUE(jt->ImporterRequirements().m_needsFile);
    // Starts with an entry of its own to show that the importer adds to the list and does not
    // replace it.
    std::vector<CQuarelString> ext{CQuarelString("obj")};
    jt->ListSupportedFileExtensions(ext);
    ASSERT_EQ(ext.size(), 2u);
    EXPECT_EQ(ext[1], CQuarelString("jt"));
}

// Checks the shape of the result: an assembly with a part, and an instance of that part beside it.
// The part is added before the instance, so its node exists when the instance needs it.
TEST_F(Import, AssemblyPartAndInstanceTree) {
    write([] {
        JtkAssembly* a = JtkEntityFactory::createAssembly("A");
        JtkPart* p = JtkEntityFactory::createPart("P");
        p->addPolyShape(triangleStrips(1, 1, {3}), 0);
        p->addPolyShape(triangleStrips(1, 1, {4}), 0);
        p->addPolyShape(triangleStrips(1, 1, {4}), 1);  // other levels are ignored
        a->addChild(p);
        JtkInstance* i = JtkEntityFactory::createInstance(p);
        i->setName("I");
        i->addAttrib(translation(0, 0, 7));
        a->addChild(i);
        return a;
    });
    auto doc = run();
    ASSERT_NE(doc, nullptr);
    auto roots = doc->RootNodes();
    ASSERT_EQ(roots.size(), 1u);
    CQuarelSceneNode* a = roots[0];
    EXPECT_EQ(a->Name(), CQuarelString("A"));
    EXPECT_TRUE(a->IsAssembly());
    auto below = kids(a);
    ASSERT_EQ(below.size(), 2u);
    EXPECT_EQ(below[0]->Name(), CQuarelString("P"));
    EXPECT_TRUE(below[0]->IsPart());
    EXPECT_EQ(below[1]->Name(), CQuarelString("I"));
    EXPECT_EQ(below[1]->LocalMatrix().M(11), 7.0);  // loaded transposed: translation in the last column
    ASSERT_NE(below[1]->LocalTransform(), nullptr);
    auto objects = kids(below[0]), copies = kids(below[1]);
    // Two of the part's three shapes are at level 0, and the instance's copy has the same two.
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_EQ(copies.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(object(copies[i]), nullptr);
        // The same pointer, not an equal table: instances share their geometry. The budget relies
        // on this when it counts no triangles for a copy.
        EXPECT_EQ(object(copies[i])->Geometry(), object(objects[i])->Geometry());
    }
    EXPECT_EQ(a->MetaData().Categories().at(0).name, CQuarelString("JtProperties"));
}

// Follows three strips through the index arithmetic. The first has 10 vertices, so the second
// starts at vertex 10, and the third is too short for a triangle.
TEST_F(Import, StripsBecomeEvenThenReversedOddTriangles) {
    write([] {
        JtkPart* p = JtkEntityFactory::createPart("P");
        p->addPolyShape(triangleStrips(1, 1, {10, 5, 2}), 0);
        return p;
    });
    auto doc = run();
    auto* obj = object(kids(doc->RootNodes().at(0)).at(0));
    ASSERT_NE(obj, nullptr);
    CQuarelPolygonsTable* polys = obj->Geometry()->PolygonsTable();
    // The strip of 10 gives 8 triangles and the strip of 5 gives 3; the strip of 2 gives none.
    ASSERT_EQ(polys->Count(), 8 + 3);
    // The second strip's triangles, from index 8 on: the two even ones first, then the odd one
    // with its corners reversed.
    std::vector<std::vector<int>> want{{10, 11, 12}, {12, 13, 14}, {13, 12, 11}};
    for (int t = 0; t < 3; ++t) {
        const CQuarel3DPolygon& poly = polys->At(8 + t);
        EXPECT_EQ((std::vector<int>{poly.At(0), poly.At(1), poly.At(2)}), want[t]);
        EXPECT_EQ(poly.Flags(), (std::vector<int>{1, 0, 0}));
    }
    // The strip of 2 makes no triangle but its vertices are still added: 10 + 5 + 2 = 17.
    EXPECT_EQ(obj->Geometry()->VerticiesTable()->Count(), 17);
    EXPECT_EQ(obj->Geometry()->VerticiesNormalsTable()->Count(), 17);
    ASSERT_NE(obj->TextureCoordinatesTable(), nullptr);
    EXPECT_EQ(obj->TextureCoordinatesTable()->Count(), 17);
}

// Three shapes, each short of something in its own way: too few normals, coordinates missing in
// one strip of two, and no binding at all.
TEST_F(Import, NormalsAndCoordinatesOnlyWhereEveryVertexHasOne) {
    write([] {
        JtkPart* p = JtkEntityFactory::createPart("P");
        JtkShape* shortNormals = JtkEntityFactory::createTriStripSet(1, 0, 1);
        float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, n[6] = {0, 0, 1, 0, 0, 1};
        shortNormals->addPrimitive(v, 3, n, 2);  // two normals for three vertices, no uvs
        p->addPolyShape(shortNormals, 0);
        JtkShape* someUv = triangleStrips(1, 1, {3});
        float uv[6] = {0, 0, 1, 0, 0, 1};
        someUv->addPrimitive(v, 3, v, 3, nullptr, 0, uv, 2);  // short uvs in the second strip
        p->addPolyShape(someUv, 0);
        p->addPolyShape(triangleStrips(0, 0, {3}), 0);  // bound to nothing
        return p;
    });
    auto doc = run();
    auto objects = kids(doc->RootNodes().at(0));
    ASSERT_EQ(objects.size(), 3u);
    CQuarelGeometry* g = object(objects[0])->Geometry();
    EXPECT_EQ(g->VerticiesNormalsTable()->Count(), 0);
    EXPECT_TRUE(g->VerticiesNormalsTable()->IsIncomplete());
    // The table holds 0 coordinates for 3 vertices, so it is not attached.
    EXPECT_EQ(object(objects[0])->TextureCoordinatesTable(), nullptr);
    // The first strip's 3 coordinates are not enough for the 6 vertices of both strips, so even
    // those are dropped.
    EXPECT_EQ(object(objects[1])->TextureCoordinatesTable(), nullptr);
    EXPECT_EQ(object(objects[1])->Geometry()->VerticiesNormalsTable()->Count(), 6);
    EXPECT_TRUE(object(objects[2])->Geometry()->VerticiesNormalsTable()->IsIncomplete());
}

// Imports the same file twice, first without the flag and then with it.
TEST_F(Import, LineStripsOnlyWithTheFlag) {
    write([] {
        JtkPart* p = JtkEntityFactory::createPart("P");
        JtkShape* l = JtkEntityFactory::createLineStripSet();
        float v[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        l->addPrimitive(v, 4);
        p->addPolyShape(l, 0);
        return p;
    });
    // The part itself is still made; only the line object below it is missing.
    EXPECT_TRUE(kids(run(false)->RootNodes().at(0)).empty());
    auto doc = run(true);
    auto* obj = object(kids(doc->RootNodes().at(0)).at(0));
    CQuarelPolyLinesTable* lines = obj->Geometry()->PolyLinesTable();
    // Four vertices joined in a row make three segments, with no closing one.
    ASSERT_EQ(lines->Count(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines->At(k).a, k);
        EXPECT_EQ(lines->At(k).b, k + 1);
    }
}

// Colours come from three places: the assembly, one shape and the instance. The assembly's colour
// reaches the shape without one, and the instance's colour replaces that but not the colour a
// shape brought itself.
TEST_F(Import, MaterialsFollowTheTreeAndInstancesKeepOwnMaterials) {
    write([] {
        JtkAssembly* a = JtkEntityFactory::createAssembly("A");
        a->addAttrib(diffuse(0.5f, 0.25f, 1.0f, 1.0f));
        JtkPart* p = JtkEntityFactory::createPart("P");
        p->addPolyShape(triangleStrips(1, 0, {3}), 0);
        JtkShape* own = triangleStrips(1, 0, {3});
        own->addAttrib(diffuse(1, 0, 0, 1));
        p->addPolyShape(own, 0);
        a->addChild(p);
        JtkInstance* i = JtkEntityFactory::createInstance(p);
        i->setName("I");
        i->addAttrib(diffuse(0, 1, 0, 0.5f));
        a->addChild(i);
        return a;
    });
    auto doc = run();
    CQuarelSceneNode* a = doc->RootNodes().at(0);
    auto objects = kids(kids(a).at(0)), copies = kids(kids(a).at(1));
    // 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75; both are cut to 127 and 63.
    EXPECT_EQ(object(objects[0])->Material()->Name(), CQuarelString("RGBA:127,63,255,255"));
    EXPECT_EQ(object(objects[1])->Material()->Name(), CQuarelString("RGBA:255,0,0,255"));
    EXPECT_EQ(object(copies[0])->Material()->Name(), CQuarelString("RGBA:0,255,0,127"));
    // The copy of the red shape stays red although the instance is green, because its vertex table
    // is remembered as having its own material.
    EXPECT_EQ(object(copies[1])->Material()->Name(), CQuarelString("RGBA:255,0,0,255"));
    CQuarelBasicGeneralMaterial* g = object(copies[0])->Material()->BasicMaterialAsGeneralMaterial();
    // The instance's alpha of 0.5 is found in the material's alpha, while the diffuse colour keeps
    // 1.
    EXPECT_EQ(g->Diffuse().A(), 1.0);
    EXPECT_EQ(g->Alpha(false), 0.5);
}

// Two textures that can be written and one that is refused, imported twice to see how the numbers
// go on.
TEST_F(Import, TexturesAreNumberedAcrossImportsAndWrittenUpright) {
    write([] {
        JtkPart* p = JtkEntityFactory::createPart("P");
        JtkShape* s = triangleStrips(1, 1, {3});
        s->addAttrib(texture(2, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255}));
        p->addPolyShape(s, 0);
        JtkShape* rgb = triangleStrips(1, 1, {3});
        rgb->addAttrib(texture(1, 3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
        p->addPolyShape(rgb, 0);
        JtkShape* wide = triangleStrips(1, 1, {3});
        wide->addAttrib(texture(2, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 5));  // not bytes: refused
        p->addPolyShape(wide, 0);
        return p;
    });
    auto first = run();
    auto objects = kids(first->RootNodes().at(0));
    // Number 0 is right only while no earlier test in this process has imported a texture, since
    // the count runs on for the life of the process.
    EXPECT_EQ(object(objects[0])->Material()->Name(), CQuarelString("TextureMaterial0"));
    const CQuarelTexture* t = object(objects[0])->Material()->BasicMaterialAsGeneralMaterial()->Texture(0, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FullFilename(false), CQuarelString((textures + "/0.png").c_str()));
    QImage rgba(QString::fromStdString(textures + "/0.png"));
    // The toolkit's first row is the bottom one and QImage's first row is the top one, so the
    // first pixel of the data is found at row 1 of 2.
    EXPECT_EQ(rgba.pixel(0, 1), qRgba(255, 0, 0, 255));  // bottom-left red
    QImage rgb(QString::fromStdString(textures + "/1.png"));
    ASSERT_EQ(rgb.size(), QSize(3, 2));
    EXPECT_EQ(rgb.pixel(0, 1), qRgb(255, 0, 0));
    // The last pixel of the data, which lies at the top right.
    EXPECT_EQ(rgb.pixel(2, 0), qRgb(3, 3, 3));
    // The material of the shape before was put back and the refused texture sets none, so this
    // shape is left without one.
    EXPECT_EQ(object(objects[2])->Material(), nullptr);

    auto second = run();
    // The first import used 0 and 1. The refused texture took no number, so the second import goes
    // on with 2 and 3.
    EXPECT_EQ(object(kids(second->RootNodes().at(0))[0])->Material()->Name(), CQuarelString("TextureMaterial2"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(textures + "/3.png")));
}

TEST_F(Import, TexturesNeverOverwriteAFileAndAMissingFolderIsMade) {
    // Writes a part with a single red pixel pair, so the amount of red tells later which import a
    // texture file came from.
    auto textured = [this](unsigned char red) {
        write([red] {
            JtkPart* p = JtkEntityFactory::createPart("P");
            JtkShape* s = triangleStrips(1, 1, {3});
            s->addAttrib(texture(2, 1, 1, {red, 0, 0, 255}));
            p->addPolyShape(s, 0);
            return p;
        });
    };
    auto texturePath = [](CQuarelDocument& doc) {
        // The path of the first object's texture, or an empty string when it has no material.
        CQuarelMaterial* m = object(kids(doc.RootNodes().at(0)).at(0))->Material();
        return m ? m->BasicMaterialAsGeneralMaterial()->Texture(0, false)->FullFilename(false).Utf8() : std::string();
    };
    // Two processes that start with the same texture number import into
    // one folder that does not exist yet.
    textures = dir.filePath("made/below").toStdString();
    std::string first, second;
    textured(10);
    // The child starts with this process's texture number and its own counting is lost when it
    // ends. The next child therefore starts from the same number and has to find the first one's
    // file in its way.
    first = inChild([&] {
        auto doc = run();
        // Only text comes back from the child, so a warning is passed on as a suffix of the path.
        return texturePath(*doc) + (importer()->LastWarnings().empty() ? "" : " warned");
    });
    textured(20);
    second = inChild([&] { return texturePath(*run()); });
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.find("warned"), std::string::npos) << first;
    EXPECT_NE(first, second);
    // The first file must still hold 10 after the second import, which shows that it was not
    // written over.
    EXPECT_EQ(QImage(QString::fromStdString(first)).pixel(0, 0), qRgba(10, 0, 0, 255));
    EXPECT_EQ(QImage(QString::fromStdString(second)).pixel(0, 0), qRgba(20, 0, 0, 255));

    // A folder that cannot be made: a warning, and the geometry still comes.
    QFile plain(dir.filePath("plain"));
    // A plain file stands where the folder's parent should be, so making the folder fails whatever
    // rights the user has.
    plain.open(QIODevice::WriteOnly);
    plain.close();
    textures = dir.filePath("plain/tex").toStdString();
    auto doc = run();
    ASSERT_EQ(kids(doc->RootNodes().at(0)).size(), 1u);
    EXPECT_EQ(object(kids(doc->RootNodes().at(0)).at(0))->Geometry()->VerticiesTable()->Count(), 3);
    EXPECT_EQ(object(kids(doc->RootNodes().at(0)).at(0))->Material(), nullptr);
    // One warning for the folder and one for the texture that could not be written into it.
    ASSERT_EQ(importer()->LastWarnings().size(), 2u);
    EXPECT_EQ(importer()->LastWarnings()[0].Utf8(),
              "cannot make the texture folder " + textures + ": textures are not written");
}

// One property of each type the importer turns into text, and two floats at the edges: one below
// zero and one far beyond the int range.
TEST_F(Import, PropertiesBecomeMetadata) {
    write([] {
        JtkAssembly* a = JtkEntityFactory::createAssembly("A");
        // The key loses its trailing colons, and the value is cut towards zero to -2, not down to
        // -3.
        a->addProperty("Material::", JtkEntityFactory::createFloatProperty(-2.9f));
        a->addProperty("Huge", JtkEntityFactory::createFloatProperty(1e30f));
        a->addProperty("Count", JtkEntityFactory::createIntProperty(42));
        a->addProperty("By", JtkEntityFactory::createStringProperty("Ann"));
        short d[6] = {2017, 5, 3, 14, 7, 9};
        a->addProperty("Created", JtkEntityFactory::createDateProperty(d));
        return a;
    });
    auto doc = run();
    const CQuarelMetaData& m = doc->RootNodes().at(0)->MetaData();
    EXPECT_EQ(m.Value("Material", "JtProperties"), CQuarelString("-2"));
    // Too large for an int, so the largest int is stored.
    EXPECT_EQ(m.Value("Huge", "JtProperties"), CQuarelString("2147483647"));
    EXPECT_EQ(m.Value("Count", "JtProperties"), CQuarelString("42"));
    EXPECT_EQ(m.Value("By", "JtProperties"), CQuarelString("Ann"));
    // Month, day, hour, minute and second keep their single digits.
    EXPECT_EQ(m.Value("Created", "JtProperties"), CQuarelString("2017\\5\\3 14:7:9"));
}

// A container body written out by hand: the toolkit's writer never names one
// part file twice.
std::string varint(unsigned long long v) {
    // Seven bits to a byte, the lowest first, with the top bit set on all bytes but the last: 300
    // becomes AC 02. Zero still gives one byte.
    std::string out;
    for (; v >= 0x80; v >>= 7) out.push_back(char(0x80 | (v & 0x7F)));
    out.push_back(char(v));
    return out;
}
std::string field(int number, const std::string& bytes) {
    // The key holds the field's number above three bits of type, here 2 for bytes with their
    // length in front: field(2, "R") is 12 01 and the letter.
    return varint(unsigned(number) << 3 | 2) + varint(bytes.size()) + bytes;
}
// The same key with type 0, followed by the value itself: number(1, v) starts with the byte 08.
std::string number(int field, unsigned long long v) { return varint(unsigned(field) << 3) + varint(v); }

std::string container(const std::string& body) {
    // A header of 20 bytes before the body: the eight letters, the number 1 in four bytes and the
    // body's size in eight, both with the lowest byte first.
    std::string out("QJTKCONT", 8);
    for (int i = 0; i < 4; ++i) out.push_back(char(i == 0 ? 1 : 0));
    for (int i = 0; i < 8; ++i) out.push_back(char((body.size() >> (8 * i)) & 0xFF));
    return out + body;
}

// One 100k-triangle shape used by 2,000 parts.
JtkHierarchy* sharedShapeBomb() {
    JtkAssembly* root = JtkEntityFactory::createAssembly("R");
    // Made once and added to all the parts, so the file stays small. The import makes the
    // triangles anew for each part, which comes to 200 million.
    JtkShape* s = bigStrip(100000);
    for (int i = 0; i < 2000; ++i) {
        JtkPart* p = JtkEntityFactory::createPart("P");
        p->addPolyShape(s, 0);
        root->addChild(p);
    }
    return root;
}

// A file a few kilobytes long that asks for more than memory holds.
struct Bomb {
    // Becomes part of the test case's name, so it may hold only letters and digits.
    const char* name;
    const char* reason;   // where the budget stops it
    qint64 maxFileBytes;  // how small the file that asks for it is
    // Writes the file with `single` (a tree written as one file) or by hand
    // into `folder`; its path.
    std::function<std::string(const std::function<std::string(const std::function<JtkHierarchy*()>&)>& single,
                              const QString& folder)>
        write;
};

// A small assembly naming one multi-megabyte part file 3,000 times.
std::string partFileNamedThousandsOfTimes(const QString& folder) {
    // The toolkit writes the large part file first; the assembly that names it is then put
    // together by hand in a second file.
    JtkEntityFactory::init(0, 0, nullptr);
    JtkAssembly* holder = JtkEntityFactory::createAssembly("holder");
    JtkPart* big = JtkEntityFactory::createPart("big");
    big->addPolyShape(bigStrip(200000), 0);
    holder->addChild(big);
    JtkCADExporter* e = JtkEntityFactory::createCADExporter();
    e->setOutputFolder(folder.toStdString().c_str());
    // In this layout the part gets a file of its own, named after it: big.jt.
    e->setFileLayout(JtkCADExporter::MULTI_FILE);
    EXPECT_EQ(e->exportTree(holder), 1) << e->lastError().getString();
    JtkEntityFactory::fini();
    // Makes sure the part is large enough for its many uses to add up to more than the limits
    // allow.
    EXPECT_GT(QFileInfo(folder + "/big.jt").size(), 4 << 20);
    std::string children, nodes;
    // The root comes first in the file, and its children are the 3,000 nodes that follow, numbered
    // from 1.
    for (int i = 1; i <= 3000; ++i) children += varint(unsigned(i));
    nodes += field(1, number(1, JtkASSEMBLY) + field(2, "R") + field(4, children));
    // Each part node carries only a type, a name and the name of the same part file.
    for (int i = 0; i < 3000; ++i) nodes += field(1, number(1, JtkPART) + field(2, "P") + field(8, "big.jt"));
    const std::string many = (folder + "/many.jt").toStdString();
    FILE* f = std::fopen(many.c_str(), "wb");
    const std::string bytes = container(nodes);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return many;
}

// The first three double their tree through instances of instances, so they must be stopped at an
// instance. The last two repeat one large shape under many parts and must be stopped at a shape.
const Bomb kBombs[] = {
    {"DoublingOverEightSmallShapes", "the import stopped at instance", 2048,
     [](const auto& single, const QString&) { return single([] { return doublingBomb(20, 8, 1); }); }},
    {"DoublingOverOne2000TriangleShape", "the import stopped at instance", 64 << 10,
     [](const auto& single, const QString&) { return single([] { return doublingBomb(22, 1, 2000); }); }},
    {"DoublingOverABarePart", "the import stopped at instance", 2048,
     [](const auto& single, const QString&) { return single([] { return doublingBomb(30, 0, 1); }); }},
    {"OneShapeSharedBy2000Parts", "the import stopped at a shape of part \"P\"", 4 << 20,
     [](const auto& single, const QString&) { return single(sharedShapeBomb); }},
    {"OnePartFileNamed3000Times", "the import stopped at a shape of part \"P\"", 100000,
     [](const auto&, const QString& folder) { return partFileNamedThousandsOfTimes(folder); }},
};

// Each bomb under each address-space limit is a case of its own, so that
// the cases run side by side.
struct ImportBomb : Import, ::testing::WithParamInterface<std::tuple<Bomb, unsigned>> {};

TEST_P(ImportBomb, StopsWithItsReason) {
    if (!kAddressSpaceLimitWorks) GTEST_SKIP() << "an address-space limit cannot hold an AddressSanitizer build";
    const Bomb& bomb = std::get<0>(GetParam());
    const unsigned gb = std::get<1>(GetParam());
    // Wraps the fixture's write so that it returns the path, as the table's functions need it.
    const auto single = [&](const std::function<JtkHierarchy*()>& build) {
        write(build);
        return file;
    };
    const std::string path = bomb.write(single, dir.path());
    // Shows that the file really is small, so its size alone would give no hint of what it asks
    // for.
    EXPECT_LT(QFileInfo(QString::fromStdString(path)).size(), bomb.maxFileBytes);
    // Widened before the shift: 4 << 30 does not fit in 32 bits and would become 0.
    const std::string reason = importUnder((unsigned long long)gb << 30, path);
    // True only if the reason starts with the expected text; what follows it differs with the
    // limit.
    EXPECT_EQ(reason.rfind(bomb.reason, 0), 0u) << reason;
    // Shows that the byte budget ended the import, not the count of entities or triangles.
    EXPECT_NE(reason.find(" bytes"), std::string::npos) << reason;
}

// Five files under three limits make 15 cases.
INSTANTIATE_TEST_SUITE_P(UnderTwoThreeAndFourGigabytes, ImportBomb,
                         ::testing::Combine(::testing::ValuesIn(kBombs), ::testing::Values(2u, 3u, 4u)),
                         [](const ::testing::TestParamInfo<ImportBomb::ParamType>& info) {
                             // Gives names such as DoublingOverABarePart_2GB.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "GB";
                         });

// Sets one limit at a time and checks that the reason names it, then imports the same file with
// the defaults.
TEST_F(Import, TheHostSetsTheBudget) {
    write([] {
        JtkAssembly* a = JtkEntityFactory::createAssembly("A");
        JtkPart* p = JtkEntityFactory::createPart("P");
        p->addPolyShape(triangleStrips(1, 1, {10}), 0);
        a->addChild(p);
        JtkInstance* i = JtkEntityFactory::createInstance(p);
        i->setName("I");
        a->addChild(i);
        return a;
    });
    CQuarelImportBudget tight;
    tight.m_entities = 9;  // two nodes and a shape's six, not the copy's three
    auto doc = run(true, "", tight);
    ASSERT_NE(doc, nullptr);
    // The assembly and the part had fitted, at 2 + 6 = 8 entities, and the instance would have
    // made it 11. The stopped import keeps none of them: the document is empty, not half full.
    EXPECT_EQ(doc->EntityCount(), 0u);
    EXPECT_EQ(importer()->LastError().Utf8(),
              "the import stopped at instance \"I\": it would make more than its budget of 9 entities");
    // Zero brings the default entity limit back, so the triangles are now what stops it: a strip
    // of 10 vertices makes 8, one more than allowed.
    tight.m_entities = 0;
    tight.m_triangles = 7;
    doc = run(true, "", tight);
    EXPECT_NE(importer()->LastError().Utf8().find("budget of 7 triangles"), std::string::npos);
    doc = run();  // the defaults
    EXPECT_EQ(importer()->LastError().Utf8(), "");
    // More than the tight limit of 9 had let through, so the instance's copy is there this time.
    EXPECT_GT(doc->EntityCount(), 9u);
}

// The two failures look different to the host: a file that cannot be opened gives an empty
// document, a toolkit without an importer gives null. Both leave a reason.
TEST_F(Import, MissingFileGivesAnEmptyDocumentAndNoToolkitGivesNone) {
    auto doc = run(true, dir.filePath("missing.jt").toStdString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->EntityCount(), 0u);
    EXPECT_EQ(importer()->LastError().Utf8(), "cannot open " + dir.filePath("missing.jt").toStdString());
    // Holds for the whole process, so it is switched back below before another test imports.
    JtkEntityFactory::setCADUnavailableForTesting(true);
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(importer()->LastError().Utf8(), "the toolkit offers no CAD importer");
    JtkEntityFactory::setCADUnavailableForTesting(false);
    // The toolkit must be closed again after failed imports too.
    EXPECT_FALSE(JtkEntityFactory::isInitialized());
}

}  // namespace
