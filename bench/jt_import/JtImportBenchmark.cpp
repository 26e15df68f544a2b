// Import of a one-million-triangle container through the plug-in, against
// the toolkit's bare read of the same file.
#include "CQuarelDocument.h"
#include "CQuarelExtensionInterfaces.h"
#include "JtkBuild.h"

#include <benchmark/benchmark.h>

#include <QPluginLoader>
#include <QTemporaryDir>

#include <memory>

namespace {

// Their product, 1,000,000, is also what both benchmarks report as the triangle counter.
constexpr int kStrips = 1000, kTrianglesPerStrip = 1000;

struct Fixture {
    QTemporaryDir dir;
    // This initializer reads dir, so dir must stay declared before it.
    std::string file = dir.path().toStdString() + "/Big.jt";
    Quarel::CQuarelImporter* importer = nullptr;

    // Writes Big.jt and ends the toolkit session before the plug-in is loaded, so each benchmark
    // starts with the toolkit closed by this code.
    Fixture() {
        JtkEntityFactory::init(0, 0, nullptr);
        JtkPart* part = jtk_build::stripPart("Big", kStrips, kTrianglesPerStrip);
        JtkCADExporter* e = JtkEntityFactory::createCADExporter();
        e->setOutputFolder(dir.path().toStdString().c_str());
        e->exportTree(part);
        JtkEntityFactory::fini();

        // Being static, the loader outlives the constructor, and the importer pointer taken from
        // its plug-in is kept for later.
        static QPluginLoader loader(QUAREL_JT_READER_PATH);
        QObject* root = loader.instance();
        // The file is already written here, so the bare read can still run when the plug-in fails
        // to load; the importer stays null.
        if (!root) return;
        qobject_cast<CQuarelExtensionSupportBasic*>(root)->Initialize();
        importer = qobject_cast<CQuarelExtensionSupportImporting*>(root)->GetImporterAt(0);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The toolkit is opened and closed inside the loop, so the time covers startup, reading and
// shutdown.
void BM_ToolkitBareRead(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        JtkEntityFactory::init(0, 0, nullptr);
        JtkCADImporter* importer = JtkEntityFactory::createCADImporter();
        importer->setShapeLoadOption(1);
        benchmark::DoNotOptimize(importer->import(f.file.c_str()));
        JtkEntityFactory::fini();
    }
    state.counters["triangles"] = double(kStrips) * kTrianglesPerStrip;
}
BENCHMARK(BM_ToolkitBareRead)->Unit(benchmark::kMillisecond);

void BM_PluginImport(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.importer) {
        state.SkipWithError("the import plug-in did not load");
        return;
    }
    Quarel::CQuarelImportParamters params;
    params.m_fileName = Quarel::CQuarelString(f.file.c_str());
    for (auto _ : state) {
        // The document is destroyed at the end of the iteration, so its release is timed too and
        // imported trees do not pile up in memory.
        std::unique_ptr<Quarel::CQuarelDocument> doc(f.importer->Import(params));
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["triangles"] = double(kStrips) * kTrianglesPerStrip;
}
BENCHMARK(BM_PluginImport)->Unit(benchmark::kMillisecond);

}  // namespace
