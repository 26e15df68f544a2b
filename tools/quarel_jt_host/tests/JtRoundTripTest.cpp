// Both plug-ins in one process, as the host loads them: separate registries,
// and import -> export -> import keeping what must survive.
#include "CQuarel3DObject.h"
#include "CQuarelGeometry.h"
#include "CQuarelTransformNode.h"
#include "CQuarelExtensionInterfaces.h"
#include "DocumentSignature.h"
#include "JtkBuild.h"

#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <memory>

using namespace Quarel;

namespace {

// Written with the toolkit: a part shown twice (the instance with its own
// colour), a textured shape and a line strip.
void writeSample(const std::string& folder) {
    // The toolkit objects are made and used between init and fini. The sample is written before
    // fini, and the tests then read it through the plug-in.
    JtkEntityFactory::init(0, 0, nullptr);
    JtkAssembly* root = JtkEntityFactory::createAssembly("F");
    JtkPart* part = JtkEntityFactory::createPart("P");
    part->addAttrib(jtk_build::translation(1, 2, 3));
    JtkShape* tri = JtkEntityFactory::createTriStripSet(1, 0, 1);
    // Five vertices of three floats, which give three triangles as one strip. The fourth vertex is
    // lifted to z = 0.5, so the surface isn't flat.
    const float v[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5f, 2, 1, 0};
    const float n[15] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float t[10] = {0, 0, 1, 0, 0, 1, 1, 1, 0.25f, 0.75f};
    tri->addPrimitive(v, 5, n, 5, nullptr, 0, t, 5);
    // Two pixels of four bytes: opaque red, then blue with alpha 128, so a lost alpha would change
    // the signature.
    tri->addAttrib(jtk_build::texture(JtkPIXEL_RGBA, 2, 1, {255, 0, 0, 255, 0, 0, 255, 128}));
    part->addPolyShape(tri, 0);
    JtkShape* plain = JtkEntityFactory::createTriStripSet(1, 0, 0);
    plain->addPrimitive(v, 3, n, 3);
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    const float red[4] = {0.75f, 0.25f, 0.125f, 1};
    m->setDiffuseColor(red);
    plain->addAttrib(m);
    part->addPolyShape(plain, 0);
    JtkShape* line = JtkEntityFactory::createLineStripSet();
    line->addPrimitive(v, 4);
    part->addPolyShape(line, 0);
    root->addChild(part);
    JtkInstance* again = JtkEntityFactory::createInstance(part);
    again->setName("again");
    again->addAttrib(jtk_build::translation(0, 0, 10));
    root->addChild(again);
    JtkCADExporter* e = JtkEntityFactory::createCADExporter();
    e->setOutputFolder(folder.c_str());
    e->exportTree(root);
    JtkEntityFactory::fini();
}

// Holds both plug-ins, loaded with the hints under test. The hints have to be set before
// instance() is first called, because that call loads the library.
struct Plugins {
    QPluginLoader reader{QUAREL_JT_READER_PATH}, writer{QUAREL_JT_WRITER_PATH};
    explicit Plugins(QLibrary::LoadHints hints) {
        reader.setLoadHints(hints);
        writer.setLoadHints(hints);
    }
    template <class I>
    I* as(QPluginLoader& loader) {
        // instance() loads on the first call and gives the same root object afterwards, so one
        // root can be asked for several interfaces. Null means that loading failed or the
        // interface is missing.
        return qobject_cast<I*>(loader.instance());
    }
};

std::unique_ptr<CQuarelDocument> import(CQuarelImporter* importer, const std::string& file, const QString& textures) {
    CQuarelImportParamters p;
    p.m_fileName = CQuarelString(file.c_str());
    p.m_textureOutputDirectory = CQuarelString(textures.toUtf8().constData());
    p.m_importPolyLines = true;
    return std::unique_ptr<CQuarelDocument>(importer->Import(p));
}

class BothPlugins : public ::testing::TestWithParam<QLibrary::LoadHints> {};

// Runs once for each set of load hints. It first checks that neither plug-in sees the other's
// registrations, then exports one imported document in both layouts and compares each re-import
// with it, and last looks at the state after shut-down.
TEST_P(BothPlugins, KeepSeparateRegistriesAndRoundTripBothLayouts) {
    Plugins plugins(GetParam());
    auto* readerBasic = plugins.as<CQuarelExtensionSupportBasic>(plugins.reader);
    auto* writerBasic = plugins.as<CQuarelExtensionSupportBasic>(plugins.writer);
    ASSERT_NE(readerBasic, nullptr) << plugins.reader.errorString().toStdString();
    ASSERT_NE(writerBasic, nullptr) << plugins.writer.errorString().toStdString();
    EXPECT_EQ(plugins.writer.metaData().value("className").toString(), "CQuarelExtensionJTExporterRoot");
    EXPECT_NE(plugins.writer.instance()->qt_metacast("CQuarelExtensionJTExporterRoot"), nullptr);
    ASSERT_TRUE(readerBasic->Initialize());
    ASSERT_TRUE(writerBasic->Initialize());
    ASSERT_TRUE(writerBasic->Initialize());  // each call registers one more exporter
    auto* importing = plugins.as<CQuarelExtensionSupportImporting>(plugins.reader);
    auto* exporting = plugins.as<CQuarelExtensionSupportExporting>(plugins.writer);
    EXPECT_EQ(importing->GetImportersCount(), 1);
    // Each plug-in is asked for what the other one registers. A registry shared across the process
    // would give 2 exporters here and 1 importer below.
    EXPECT_EQ(plugins.as<CQuarelExtensionSupportExporting>(plugins.reader)->GetExportersCount(), 0);
    EXPECT_EQ(plugins.as<CQuarelExtensionSupportImporting>(plugins.writer)->GetImportersCount(), 0);
    EXPECT_EQ(exporting->GetExportersCount(), 2);

    QTemporaryDir dir;
    writeSample(dir.path().toStdString());
    QDir().mkpath(dir.filePath("tex"));
    CQuarelImporter* importer = importing->GetImporterAt(0);
    auto first = import(importer, dir.filePath("F.jt").toStdString(), dir.filePath("tex"));
    ASSERT_NE(first, nullptr);
    const std::string signature = documentSignature(*first);
    // Without these two checks, a first import that lost the texture or the lines could still
    // match its equally poor re-imports.
    EXPECT_NE(signature.find("texture 2x1"), std::string::npos);
    EXPECT_NE(signature.find(" seg "), std::string::npos);

    CQuarelExporter* exporter = exporting->GetExporterAt(0);
    // Format 10 leaves one file and 20 leaves two, as the file count below checks.
    for (int format : {10, 20}) {
        SCOPED_TRACE(format);
        const QString out = dir.filePath(QString::number(format));
        QDir().mkpath(out);
        exporter->Parameters().m_document = first.get();
        exporter->Parameters().m_targetFile = CQuarelString((out + "/F.jt").toUtf8().constData());
        exporter->Parameters().m_format = format;
        ASSERT_TRUE(exporter->Export());
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), format == 10 ? 1 : 2);  // the part's shapes stay one part
        auto back = import(importer, (out + "/F.jt").toStdString(), dir.filePath("tex"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(documentSignature(*back), signature);
    }
    readerBasic->AboutToShutDown();
    writerBasic->AboutToShutDown();
    // The count stays while the entries are gone. After AboutToShutDown a count above 0 therefore
    // doesn't mean that GetExporterAt gives an exporter, and its result has to be tested for null.
    EXPECT_EQ(exporting->GetExportersCount(), 2);
    EXPECT_EQ(exporting->GetExporterAt(0), nullptr);
}

// The sample of the demo's kind: properties, a part of an indexed cube (six
// strips of four vertices), a part of a textured strip and a line strip of
// three segments, and an instance in its own colour.
void writeRichSample(const std::string& folder) {
    JtkEntityFactory::init(0, 0, nullptr);
    JtkAssembly* root = JtkEntityFactory::createAssembly("F");
    // The key is written with a trailing "::", but the test below looks for "Designer=Quarel"
    // after the import, so the colons must be gone by then.
    root->addProperty("Designer::", JtkEntityFactory::createStringProperty("Quarel"));
    short date[6] = {2026, 12, 19, 6, 0, 0};
    root->addProperty("Created", JtkEntityFactory::createDateProperty(date));
    JtkPart* cube = jtk_build::stripPart("Cube", 6, 2);
    cube->addProperty("Mass::", JtkEntityFactory::createFloatProperty(2.5f));
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    const float red[4] = {0.75f, 0.25f, 0.125f, 1};
    m->setDiffuseColor(red);
    cube->addAttrib(m);
    root->addChild(cube);
    JtkPart* crate = jtk_build::stripPart("Crate", 1, 3);
    crate->addAttrib(jtk_build::translation(2, 0, 0));
    crate->getPolyShape(0, 0)->addAttrib(jtk_build::texture(JtkPIXEL_RGBA, 2, 1, {255, 0, 0, 255, 0, 0, 255, 128}));
    JtkShape* line = JtkEntityFactory::createLineStripSet();
    const float edge[12] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    line->addPrimitive(edge, 4);
    crate->addPolyShape(line, 0);
    root->addChild(crate);
    JtkInstance* copy = JtkEntityFactory::createInstance(cube);
    copy->setName("Cube copy");
    copy->addAttrib(jtk_build::translation(0, 2, 0));
    JtkMaterial* blue = JtkEntityFactory::createMaterial();
    // 0.1, 0.3 and 0.9 have no exact binary form, unlike the fractions of the red above. The
    // signature compares bits, so a difference in rounding between two imports shows up.
    const float b[4] = {0.1f, 0.3f, 0.9f, 1};
    blue->setDiffuseColor(b);
    copy->addAttrib(blue);
    root->addChild(copy);
    JtkCADExporter* e = JtkEntityFactory::createCADExporter();
    e->setOutputFolder(folder.c_str());
    e->exportTree(root);
    JtkEntityFactory::fini();
}

qint64 folderBytes(const QString& folder) {
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) bytes += f.size();
    return bytes;
}

// Both plug-ins initialised, as the host has them between start and shut-down.
struct Initialised : ::testing::Test {
    QPluginLoader reader{QUAREL_JT_READER_PATH}, writer{QUAREL_JT_WRITER_PATH};
    CQuarelExtensionSupportBasic* readerBasic = nullptr;
    CQuarelExtensionSupportBasic* writerBasic = nullptr;
    // Borrowed from the plug-ins: set in SetUp and meant for use until TearDown shuts the plug-ins
    // down.
    CQuarelImporter* importer = nullptr;
    CQuarelExporter* exporter = nullptr;

    void SetUp() override {
        readerBasic = qobject_cast<CQuarelExtensionSupportBasic*>(reader.instance());
        writerBasic = qobject_cast<CQuarelExtensionSupportBasic*>(writer.instance());
        // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs. It
        // tests both pointers for null for that reason.
        ASSERT_NE(readerBasic, nullptr);
        ASSERT_NE(writerBasic, nullptr);
        ASSERT_TRUE(readerBasic->Initialize());
        ASSERT_TRUE(writerBasic->Initialize());
        importer = qobject_cast<CQuarelExtensionSupportImporting*>(reader.instance())->GetImporterAt(0);
        exporter = qobject_cast<CQuarelExtensionSupportExporting*>(writer.instance())->GetExporterAt(0);
        ASSERT_NE(importer, nullptr);
        ASSERT_NE(exporter, nullptr);
    }
    void TearDown() override {
        if (readerBasic) readerBasic->AboutToShutDown();
        if (writerBasic) writerBasic->AboutToShutDown();
    }
};

// Signed area of a triangle in the z = 0 plane.
double area(const CQuarelVerticiesTable& v, const CQuarel3DPolygon& p) {
    // Half the cross product of two edges: (0,0), (1,0), (1,1) gives (1 * 1 - 1 * 0) / 2 = 0.5.
    // Counterclockwise corners give a positive value, clockwise ones a negative.
    const CQuarel3DVertex &a = v.At(p.At(0)), &b = v.At(p.At(1)), &c = v.At(p.At(2));
    return ((b.X() - a.X()) * (c.Y() - a.Y()) - (c.X() - a.X()) * (b.Y() - a.Y())) / 2;
}

// Builds a document by hand with a square, a hexagon and two separate segments, sends it through
// export and import, and checks what comes back. The polygons are expected back as triangles, so
// their summed areas are compared and not their corners.
TEST_F(Initialised, ConvexPolygonsKeepEveryFaceAndDisjointSegmentsStayApart) {
    std::unique_ptr<CQuarelDocument> doc(CQuarelDocument::Create(true));
    auto* root = CQuarelTransformNode::Create(doc.get());
    root->SetNodeType(eNodeTypeAssembly);
    // Makes one object under root from corners in the z = 0 plane. The indices run 0, 1, 2 and on
    // in the order given, so the corners must be listed counterclockwise for the area checks to
    // pass.
    auto polygon = [&](std::vector<std::pair<double, double>> corners) {
        auto* g = CQuarelGeometry::Create(doc.get());
        auto* v = CQuarelVerticiesTable::Create(doc.get(), true);
        std::vector<int> order;
        for (const auto& c : corners) v->Add(c.first, c.second, 0), order.push_back(int(order.size()));
        auto* p = CQuarelPolygonsTable::Create(doc.get());
        p->AddPolygon(order);
        g->SetVerticiesTable(v);
        g->SetPolygonsTable(p);
        auto* o = CQuarel3DObject::Create(doc.get());
        o->SetGeometry(g);
        o->SetParent(root);
    };
    polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The 4 by 2 rectangle around it has area 8, and the four cut corners take 0.5 each.
    polygon({{2, 0}, {4, 0}, {5, 1}, {4, 2}, {2, 2}, {1, 1}});  // area 6
    auto* g = CQuarelGeometry::Create(doc.get());
    auto* v = CQuarelVerticiesTable::Create(doc.get(), true);
    // Gives (0,0), (1,0), (5,5) and (6,5). The two segments share no point, so joining them into
    // one strip would add a third segment from (1,0) to (5,5).
    for (double x : {0.0, 1.0, 5.0, 6.0}) v->Add(x, x < 2 ? 0 : 5, 0);
    auto* lines = CQuarelPolyLinesTable::Create(doc.get());
    lines->AddSegment(0, 1);
    lines->AddSegment(2, 3);
    g->SetVerticiesTable(v);
    g->SetPolyLinesTable(lines);
    auto* o = CQuarel3DObject::Create(doc.get());
    o->SetGeometry(g);
    o->SetParent(root);

    QTemporaryDir dir;
    exporter->Parameters().m_document = doc.get();
    exporter->Parameters().m_targetFile = CQuarelString(dir.filePath("F.jt").toUtf8().constData());
    exporter->Parameters().m_format = 10;
    ASSERT_TRUE(exporter->Export()) << exporter->LastError().Utf8();
    auto back = import(importer, dir.filePath("F.jt").toStdString(), dir.filePath("tex"));
    std::vector<CQuarelSceneNode*> parts;
    back->RootNodes().at(0)->Children(parts, false);
    // Each of the three objects is expected back under a part of its own. ASSERT stops the test
    // before parts is read past its end.
    ASSERT_EQ(parts.size(), 3u);
    const double areas[] = {1, 6};
    for (int i = 0; i < 2; ++i) {
        std::vector<CQuarelSceneNode*> objects;
        parts[i]->Children(objects, false);
        const CQuarelGeometry* got = dynamic_cast<CQuarel3DObject*>(objects.at(0))->Geometry();
        double sum = 0;
        for (const auto& t : got->PolygonsTable()->Records()) {
            // A triangle of zero area would leave the sum right, so each one is checked by itself
            // as well.
            EXPECT_GT(area(*got->VerticiesTable(), t), 0) << i;  // each face kept, none turned over
            sum += area(*got->VerticiesTable(), t);
        }
        EXPECT_EQ(sum, areas[i]);
    }
    std::vector<CQuarelSceneNode*> objects;
    parts[2]->Children(objects, false);
    const CQuarelGeometry* got = dynamic_cast<CQuarel3DObject*>(objects.at(0))->Geometry();
    ASSERT_EQ(got->PolyLinesTable()->Count(), 2);
    for (int k = 0; k < 2; ++k) {
        const CQuarelSegment& s = got->PolyLinesTable()->At(k);
        EXPECT_EQ(got->VerticiesTable()->At(s.a).X(), k ? 5.0 : 0.0);
        EXPECT_EQ(got->VerticiesTable()->At(s.b).X(), k ? 6.0 : 1.0);
    }
}

TEST_F(Initialised, FromTheSecondImportOnEachCycleGivesTheSameDocumentAndFileSize) {
    QTemporaryDir dir;
    writeRichSample(dir.path().toStdString());
    for (int format : {10, 20}) {
        SCOPED_TRACE(format);
        std::unique_ptr<CQuarelDocument> document =
            import(importer, dir.filePath("F.jt").toStdString(), dir.filePath("tex"));
        // Index 0 stands for the sample as first imported, index k for the document after k round
        // trips.
        std::vector<std::string> signatures{documentSignature(*document)};
        std::vector<size_t> entities{document->EntityCount()};
        std::vector<qint64> sizes;
        for (int cycle = 0; cycle < 3; ++cycle) {
            // A folder for each format and cycle, such as "10-0", so folderBytes counts nothing of
            // another export.
            const QString out = dir.filePath(QString("%1-%2").arg(format).arg(cycle));
            QDir().mkpath(out);
            // Set again each time, because the import at the end of a cycle replaces document and
            // frees the one that m_document pointed to.
            exporter->Parameters().m_document = document.get();
            exporter->Parameters().m_targetFile = CQuarelString((out + "/F.jt").toUtf8().constData());
            exporter->Parameters().m_format = format;
            ASSERT_TRUE(exporter->Export()) << exporter->LastError().Utf8();
            sizes.push_back(folderBytes(out));
            document = import(importer, (out + "/F.jt").toStdString(), dir.filePath("tex"));
            ASSERT_NE(document, nullptr);
            signatures.push_back(documentSignature(*document));
            entities.push_back(document->EntityCount());
        }
        EXPECT_EQ(signatures[2], signatures[1]);
        EXPECT_EQ(signatures[3], signatures[1]);
        EXPECT_EQ(entities[3], entities[1]);
        // sizes[k] belongs to the export of the document behind signatures[k], so this compares
        // the files made from two documents that the checks above expect to be equal.
        EXPECT_EQ(sizes[2], sizes[1]);
        // What the first import had survives: properties, the cube's 24
        // shared vertices, three segments, one root.
        const std::string& last = signatures.back();
        EXPECT_NE(last.find("Designer=Quarel"), std::string::npos);
        EXPECT_NE(last.find("Created=2026\\12\\19 6:0:0"), std::string::npos);
        // Matches only the beginning of the value: the mass was written as 2.5, and how its
        // fraction is printed stays open.
        EXPECT_NE(last.find("Mass=2"), std::string::npos);
        // Six strips of four vertices make 24. The 12 triangles with three vertices of their own
        // each would make 36, which would mean that the sharing was lost.
        EXPECT_NE(last.find("vertices 24:"), std::string::npos);
        EXPECT_EQ(last.find("vertices 36:"), std::string::npos);
        EXPECT_NE(last.find("seg 3:"), std::string::npos);
        EXPECT_NE(last.find("texture 2x1"), std::string::npos);
        EXPECT_EQ(document->RootNodes().size(), 1u);
        EXPECT_EQ(signatures[1], signatures[0]);  // the sample is already in the form a round trip keeps
    }
}

// ExportExternalSymbolsHint lets libraries loaded later resolve symbols against this one, the case
// in which one plug-in could bind to the other's registry. GoogleTest allows only letters, digits
// and underscores in these names, hence the lambda.
INSTANTIATE_TEST_SUITE_P(LoadHints, BothPlugins,
                         ::testing::Values(QLibrary::LoadHints(), QLibrary::ExportExternalSymbolsHint),
                         [](const ::testing::TestParamInfo<QLibrary::LoadHints>& info) {
                             return info.param == QLibrary::LoadHints() ? std::string("DefaultHints")
                                                                        : std::string("ExportExternalSymbols");
                         });

}  // namespace
