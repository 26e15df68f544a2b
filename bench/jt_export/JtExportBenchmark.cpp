// Export of an imported one-million-triangle document through the export
// plug-in, against the toolkit's bare write of the same tree.
#include "CQuarelDocument.h"
#include "CQuarelExtensionInterfaces.h"
#include "JtkBuild.h"

#include <benchmark/benchmark.h>

#include <QPluginLoader>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kStrips = 1000, kTrianglesPerStrip = 1000;

JtkHierarchy* bigTree() { return jtk_build::stripPart("Big", kStrips, kTrianglesPerStrip); }

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Quarel::CQuarelDocument> document;
    Quarel::CQuarelExporter* exporter = nullptr;

    Fixture() {
        JtkEntityFactory::init(0, 0, nullptr);
        JtkCADExporter* e = JtkEntityFactory::createCADExporter();
        e->setOutputFolder(dir.path().toStdString().c_str());
        e->exportTree(bigTree());
        JtkEntityFactory::fini();

        static QPluginLoader reader(QUAREL_JT_READER_PATH), writer(QUAREL_JT_WRITER_PATH);
        if (!reader.instance() || !writer.instance()) return;
        qobject_cast<CQuarelExtensionSupportBasic*>(reader.instance())->Initialize();
        qobject_cast<CQuarelExtensionSupportBasic*>(writer.instance())->Initialize();
        Quarel::CQuarelImportParamters params;
        params.m_fileName = Quarel::CQuarelString((dir.path() + "/Big.jt").toUtf8().constData());
        document.reset(qobject_cast<CQuarelExtensionSupportImporting*>(reader.instance())->GetImporterAt(0)->Import(params));
        exporter = qobject_cast<CQuarelExtensionSupportExporting*>(writer.instance())->GetExporterAt(0);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ToolkitBareWrite(benchmark::State& state) {
    Fixture& f = fixture();
    JtkEntityFactory::init(0, 0, nullptr);
    JtkHierarchy* tree = bigTree();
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
    f.exporter->Parameters().m_document = f.document.get();
    f.exporter->Parameters().m_targetFile = Quarel::CQuarelString((f.dir.path() + "/out.jt").toUtf8().constData());
    f.exporter->Parameters().m_format = 10;
    for (auto _ : state) benchmark::DoNotOptimize(f.exporter->Export());
}
BENCHMARK(BM_PluginExport)->Unit(benchmark::kMillisecond);

}  // namespace
