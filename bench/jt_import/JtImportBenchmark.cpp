// Import of a one-million-triangle container through the plug-in, against
// the toolkit's bare read of the same file.
#include "CQuarelDocument.h"
#include "CQuarelExtensionInterfaces.h"
#include "JtkEntityFactory.h"

#include <benchmark/benchmark.h>

#include <QPluginLoader>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kStrips = 1000, kTrianglesPerStrip = 1000;

struct Fixture {
    QTemporaryDir dir;
    std::string file = dir.path().toStdString() + "/Big.jt";
    Quarel::CQuarelImporter* importer = nullptr;

    Fixture() {
        JtkEntityFactory::init(0, 0, nullptr);
        JtkPart* part = JtkEntityFactory::createPart("Big");
        JtkShape* shape = JtkEntityFactory::createTriStripSet(1, 0, 1);
        const int v = kTrianglesPerStrip + 2;
        std::vector<float> xyz(3 * v), n(3 * v), uv(2 * v);
        for (int s = 0; s < kStrips; ++s) {
            for (int i = 0; i < v; ++i) {
                xyz[3 * i] = float(i / 2), xyz[3 * i + 1] = float(i % 2), xyz[3 * i + 2] = float(s);
                n[3 * i + 2] = 1.0f;
                uv[2 * i] = float(i) / v, uv[2 * i + 1] = float(i % 2);
            }
            shape->addPrimitive(xyz.data(), v, n.data(), v, nullptr, 0, uv.data(), v);
        }
        part->addPolyShape(shape, 0);
        JtkCADExporter* e = JtkEntityFactory::createCADExporter();
        e->setOutputFolder(dir.path().toStdString().c_str());
        e->exportTree(part);
        JtkEntityFactory::fini();

        static QPluginLoader loader(QUAREL_JT_READER_PATH);
        QObject* root = loader.instance();
        if (!root) return;
        qobject_cast<CQuarelExtensionSupportBasic*>(root)->Initialize();
        importer = qobject_cast<CQuarelExtensionSupportImporting*>(root)->GetImporterAt(0);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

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
        std::unique_ptr<Quarel::CQuarelDocument> doc(f.importer->Import(params));
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["triangles"] = double(kStrips) * kTrianglesPerStrip;
}
BENCHMARK(BM_PluginImport)->Unit(benchmark::kMillisecond);

}  // namespace
