// Documents that fit an import but not the memory an export of them would
// take: the export stops with its reason, under any address-space limit,
// and leaves nothing under the target name.
#include "CQuarelDocument.h"
#include "CQuarelExtensionInterfaces.h"
#include "CQuarelJTHandler.h"
#include "CQuarelTransformNode.h"
#include "ChildProcess.h"
#include "JtkBuild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

using namespace Quarel;

namespace {

CQuarelImporter* importer() {
    static QPluginLoader loader(QUAREL_JT_READER_PATH);
    static CQuarelImporter* found = [] {
        QObject* root = loader.instance();
        if (!root) return static_cast<CQuarelImporter*>(nullptr);
        qobject_cast<CQuarelExtensionSupportBasic*>(root)->Initialize();
        auto* importing = qobject_cast<CQuarelExtensionSupportImporting*>(root);
        return importing ? importing->GetImporterAt(0) : nullptr;
    }();
    return found;
}

struct Bomb {
    const char* name;
    int levels, shapes, triangles;  // the instance doubling it asks for
};

const Bomb kBombs[] = {
    {"DoublingSeventeenTimesOverEightShapes", 17, 8, 1},
    {"DoublingTwentyTimesOverOneShape", 20, 1, 1},
    {"DoublingTwentyOneTimesOverOneShape", 21, 1, 1},
    {"DoublingOverASharedLargeShape", 12, 1, 20000},
};

struct ExportBomb : ::testing::TestWithParam<std::tuple<Bomb, unsigned>> {};

TEST_P(ExportBomb, StopsWithTheWritersReason) {
    if (!jtk_build::kAddressSpaceLimitWorks)
        GTEST_SKIP() << "an address-space limit cannot hold an AddressSanitizer build";
    ASSERT_NE(importer(), nullptr);
    const Bomb& bomb = std::get<0>(GetParam());
    const unsigned long long limit = (unsigned long long)std::get<1>(GetParam()) << 30;
    QTemporaryDir dir;
    const std::string source = dir.filePath("bomb.jt").toStdString();
    const std::string target = dir.filePath("out/copy.jt").toStdString();
    QDir().mkpath(dir.filePath("out"));

    JtkEntityFactory::init(0, 0, nullptr);
    JtkHierarchy* root = jtk_build::doublingBomb(bomb.levels, bomb.shapes, bomb.triangles);
    JtkCADExporter* e = JtkEntityFactory::createCADExporter();
    e->setOutputFolder(dir.path().toStdString().c_str());
    e->setFileLayout(JtkCADExporter::SINGLE_FILE);
    ASSERT_EQ(e->exportTree(root), 1) << e->lastError().getString();
    std::rename(dir.filePath("R.jt").toStdString().c_str(), source.c_str());
    JtkEntityFactory::fini();

    const std::string report = jtk_build::inChild([&] {
        const rlimit as{limit, limit};
        setrlimit(RLIMIT_AS, &as);
        CQuarelImportParamters p;
        p.m_fileName = CQuarelString(source.c_str());
        p.m_textureOutputDirectory = CQuarelString(dir.filePath("tex").toUtf8().constData());
        // The import takes what it can, so that the export meets the room left.
        p.m_budget.m_bytes = limit;
        std::unique_ptr<CQuarelDocument> doc(importer()->Import(p));
        if (!doc || doc->EntityCount() == 0) return "import: " + importer()->LastError().Utf8();
        CQuarelJTHandler handler(doc.get());
        handler.setExportMethod(0);
        if (handler.Export(doc.get(), CQuarelString(target.c_str()), CQuarelMatrix())) return std::string("written");
        return "export: " + handler.lastError();
    });
    // The import may stop first under a tight limit (by its budget or by
    // running out), and an export that fits is written; what may not happen
    // is a crash, or a failed export without the writer's reason.
    const bool stoppedByBudget =
        report.rfind("export: the export stopped at node \"", 0) == 0 && report.find("budget of") != std::string::npos;
    const bool outOfMemory = report == "export: the export ran out of memory";
    const bool importStopped =
        report.rfind("import: the import stopped at", 0) == 0 || report == "import: the import ran out of memory";
    EXPECT_TRUE(stoppedByBudget || outOfMemory || importStopped || report == "written") << report;
    if (report != "written") {
        // Nothing half-written is left, under the target name or beside it.
        EXPECT_TRUE(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden).isEmpty()) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(UnderTwoThreeAndFourGigabytes, ExportBomb,
                         ::testing::Combine(::testing::ValuesIn(kBombs), ::testing::Values(2u, 3u, 4u)),
                         [](const ::testing::TestParamInfo<ExportBomb::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "GB";
                         });

TEST(ExportBudget, AnExportPastItsBudgetStopsAtTheNodeThatPassesIt) {
    std::unique_ptr<CQuarelDocument> doc(CQuarelDocument::Create(true));
    CQuarelSceneNode* parent = nullptr;
    for (int i = 0; i < 100; ++i) {
        auto* n = CQuarelTransformNode::Create(doc.get());
        n->SetName(("n" + std::to_string(i)).c_str());
        n->SetNodeType(eNodeTypeAssembly);
        n->SetParent(parent);
        parent = n;
    }
    QTemporaryDir dir;
    const std::string target = dir.filePath("tight.jt").toStdString();
    CQuarelJTHandler handler(doc.get());
    handler.setExportMethod(0);
    handler.setBudget(10000);
    EXPECT_FALSE(handler.Export(doc.get(), CQuarelString(target.c_str()), CQuarelMatrix()));
    EXPECT_EQ(handler.lastError().rfind("the export stopped at node \"n", 0), 0u) << handler.lastError();
    EXPECT_NE(handler.lastError().find("budget of 10000 bytes"), std::string::npos) << handler.lastError();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
    EXPECT_FALSE(JtkEntityFactory::isInitialized());
    EXPECT_EQ(JtkEntityFactory::liveEntityCount(), 0);

    handler.setBudget(0);  // the default: room enough for a hundred nodes
    EXPECT_TRUE(handler.Export(doc.get(), CQuarelString(target.c_str()), CQuarelMatrix())) << handler.lastError();
    EXPECT_TRUE(handler.lastError().empty());
}

}  // namespace
