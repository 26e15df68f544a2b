// Export of an imported one-million-triangle document through the export
// plug-in, against the toolkit's bare write of the same tree; and multi-file
// exports of many equal names and of large trees, whose time should grow
// with the node count.
#include "CQuarel3DObject.h"
#include "CQuarelDocument.h"
#include "CQuarelExtensionInterfaces.h"
#include "CQuarelGeometry.h"
#include "CQuarelTransformNode.h"
#include "JtkBuild.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The product is the triangle count: 1000 * 1000 = 1,000,000.
constexpr int kStrips = 1000, kTrianglesPerStrip = 1000;

JtkHierarchy* bigTree() { return jtk_build::stripPart("Big", kStrips, kTrianglesPerStrip); }

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Quarel::CQuarelDocument> document;
    Quarel::CQuarelExporter* exporter = nullptr;

    // Writes the big part with the toolkit, closes that toolkit session, then loads both plug-ins
    // and imports the file through the reader. The part name "Big" decides the file name, so it
    // must agree with the Big.jt opened below.
    Fixture() {
        JtkEntityFactory::init(0, 0, nullptr);
        JtkCADExporter* e = JtkEntityFactory::createCADExporter();
        e->setOutputFolder(dir.path().toStdString().c_str());
        e->exportTree(bigTree());
        JtkEntityFactory::fini();

        // These statics finish construction before the Fixture that fixture() holds, so they are
        // destroyed after it, and the imported document goes first.
        static QPluginLoader reader(QUAREL_JT_READER_PATH), writer(QUAREL_JT_WRITER_PATH);
        // On failure the document and the exporter stay null; the plug-in benchmarks test for that
        // and skip.
        if (!reader.instance() || !writer.instance()) return;
        // Both plug-ins are initialized before either is asked for its importer or exporter.
        qobject_cast<CQuarelExtensionSupportBasic*>(reader.instance())->Initialize();
        qobject_cast<CQuarelExtensionSupportBasic*>(writer.instance())->Initialize();
        Quarel::CQuarelImportParamters params;
        params.m_fileName = Quarel::CQuarelString((dir.path() + "/Big.jt").toUtf8().constData());
        // The fixture owns the imported document, while the exporter is only a borrowed pointer
        // that nothing here deletes.
        document.reset(
            qobject_cast<CQuarelExtensionSupportImporting*>(reader.instance())->GetImporterAt(0)->Import(params));
        exporter = qobject_cast<CQuarelExtensionSupportExporting*>(writer.instance())->GetExporterAt(0);
    }
};

// Built on the first call and then shared, so whichever benchmark runs first pays for the setup,
// outside its timed loop.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// fixture() comes first so that its own init and fini pair is closed before this function opens a
// new one. The tree is built inside the new session and reused by each iteration, while the
// exporter is created anew and its creation is timed.
void BM_ToolkitBareWrite(benchmark::State& state) {
    Fixture& f = fixture();
    JtkEntityFactory::init(0, 0, nullptr);
    JtkHierarchy* tree = bigTree();
    // The same tree is exported again and again, so the benchmark takes its own reference before
    // the first export.
    tree->ref();
    for (auto _ : state) {
        JtkCADExporter* e = JtkEntityFactory::createCADExporter();
        e->setOutputFolder(f.dir.path().toStdString().c_str());
        benchmark::DoNotOptimize(e->exportTree(tree));
    }
    JtkEntityFactory::fini();
}
BENCHMARK(BM_ToolkitBareWrite)->Unit(benchmark::kMillisecond);

void BM_PluginExport(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.exporter || !f.document) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    // The exporter is shared by the benchmarks and keeps what the last one set, so document,
    // target and format must all be set before Export. The document pointer is borrowed and has to
    // outlive the loop.
    f.exporter->Parameters().m_document = f.document.get();
    f.exporter->Parameters().m_targetFile = Quarel::CQuarelString((f.dir.path() + "/out.jt").toUtf8().constData());
    f.exporter->Parameters().m_format = 10;
    for (auto _ : state) benchmark::DoNotOptimize(f.exporter->Export());
}
BENCHMARK(BM_PluginExport)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

using namespace Quarel;

// The offset moves the triangle along x, so different values give different shapes: 5 gives the
// corners (5,0,0), (6,1,0) and (7,0,0).
CQuarelGeometry* triangle(CQuarelDocument* doc, double at) {
    auto* g = CQuarelGeometry::Create(doc);
    auto* v = CQuarelVerticiesTable::Create(doc, true);
    for (int i = 0; i < 3; ++i) v->Add(at + i, i % 2, 0);
    auto* p = CQuarelPolygonsTable::Create(doc);
    p->AddTriangle(0, 1, 2, 1, 0, 0);
    g->SetVerticiesTable(v);
    g->SetPolygonsTable(p);
    return g;
}

// A null parent makes the node the top of its tree, as both builders do for "Root".
CQuarelSceneNode* assembly(CQuarelDocument* doc, const std::string& name, CQuarelSceneNode* parent) {
    auto* a = CQuarelTransformNode::Create(doc);
    a->SetName(CQuarelString(name.c_str()));
    a->SetNodeType(eNodeTypeAssembly);
    a->SetParent(parent);
    return a;
}

// The geometry may be shared: tree() hands the same one to a whole group of objects, equalNames()
// a new one to each.
void object(CQuarelDocument* doc, const std::string& name, CQuarelGeometry* g, CQuarelSceneNode* parent) {
    auto* o = CQuarel3DObject::Create(doc);
    o->SetName(CQuarelString(name.c_str()));
    o->SetGeometry(g);
    o->SetParent(parent);
}

// `count` objects named "Bolt", each of its own shape: a part file each.
std::unique_ptr<CQuarelDocument> equalNames(int count) {
    std::unique_ptr<CQuarelDocument> doc(CQuarelDocument::Create(true));
    CQuarelSceneNode* root = assembly(doc.get(), "Root", nullptr);
    for (int i = 0; i < count; ++i) object(doc.get(), "Bolt", triangle(doc.get(), i), root);
    return doc;
}

// A tree of `count` nodes: assemblies of 99 objects, one shape per assembly
// (a part file) shown by the other 98 as instances.
std::unique_ptr<CQuarelDocument> tree(int count) {
    // The count includes the root and the assemblies. For 250, the root is 1, two full groups of
    // 100 bring it to 201, and the third gets its assembly and 48 objects. If only one node is
    // left, the last assembly stays empty.
    std::unique_ptr<CQuarelDocument> doc(CQuarelDocument::Create(true));
    CQuarelSceneNode* root = assembly(doc.get(), "Root", nullptr);
    for (int made = 1, group = 0; made < count; ++group) {
        CQuarelSceneNode* a = assembly(doc.get(), "G" + std::to_string(group), root);
        CQuarelGeometry* g = triangle(doc.get(), group);
        ++made;
        // Both limits are needed: the group size, and the total, which can run out in the middle
        // of a group. The running number keeps the object names distinct.
        for (int k = 0; k < 99 && made < count; ++k, ++made) object(doc.get(), "n" + std::to_string(made), g, a);
    }
    return doc;
}

// Runs one builder at the size given by the benchmark argument and times only the export. The
// imported document is not used here, so only the exporter is tested.
void multiFileExport(benchmark::State& state, std::unique_ptr<CQuarelDocument> (*build)(int)) {
    Fixture& f = fixture();
    if (!f.exporter) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    std::unique_ptr<CQuarelDocument> doc = build(int(state.range(0)));
    // In memory where the system has such a folder: the disk's own load
    // would swamp the export's time.
    const QString shm("/dev/shm");
    // The folder is removed when this object goes out of scope, so it must live until the loop
    // ends. Iterations write to the same target.
    QTemporaryDir out(QDir(shm).exists() ? shm + "/jt_export-XXXXXX" : QDir::tempPath() + "/jt_export-XXXXXX");
    f.exporter->Parameters().m_document = doc.get();
    f.exporter->Parameters().m_targetFile = CQuarelString((out.path() + "/Root.jt").toUtf8().constData());
    f.exporter->Parameters().m_format = 20;
    for (auto _ : state)
        if (!f.exporter->Export()) state.SkipWithError(f.exporter->LastError().Utf8().c_str());
    state.counters["nodes"] = double(state.range(0));
}

void BM_MultiFileEqualNames(benchmark::State& state) { multiFileExport(state, equalNames); }
// The second size is 8 times the first, so linear growth shows as about 8 times the time. The
// iteration count is fixed at 3 instead of being chosen by the library.
BENCHMARK(BM_MultiFileEqualNames)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MultiFileTree(benchmark::State& state) { multiFileExport(state, tree); }
// Here the sizes differ by 10, so the time should grow about tenfold.
BENCHMARK(BM_MultiFileTree)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
