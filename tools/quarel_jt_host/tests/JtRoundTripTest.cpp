// Both plug-ins in one process, as the host loads them: separate registries,
// and import -> export -> import keeping what must survive.
#include "CQuarel3DObject.h"
#include "CQuarelExtensionInterfaces.h"
#include "DocumentSignature.h"
#include "JtkBuild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <memory>

using namespace Quarel;

namespace {

// Written with the toolkit: a part shown twice (the instance with its own
// colour), a textured shape and a line strip.
void writeSample(const std::string& folder) {
    JtkEntityFactory::init(0, 0, nullptr);
    JtkAssembly* root = JtkEntityFactory::createAssembly("F");
    JtkPart* part = JtkEntityFactory::createPart("P");
    part->addAttrib(jtk_build::translation(1, 2, 3));
    JtkShape* tri = JtkEntityFactory::createTriStripSet(1, 0, 1);
    const float v[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5f, 2, 1, 0};
    const float n[15] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float t[10] = {0, 0, 1, 0, 0, 1, 1, 1, 0.25f, 0.75f};
    tri->addPrimitive(v, 5, n, 5, nullptr, 0, t, 5);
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

struct Plugins {
    QPluginLoader reader{QUAREL_JT_READER_PATH}, writer{QUAREL_JT_WRITER_PATH};
    explicit Plugins(QLibrary::LoadHints hints) {
        reader.setLoadHints(hints);
        writer.setLoadHints(hints);
    }
    template <class I>
    I* as(QPluginLoader& loader) {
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
    EXPECT_NE(signature.find("texture 2x1"), std::string::npos);
    EXPECT_NE(signature.find(" seg "), std::string::npos);

    CQuarelExporter* exporter = exporting->GetExporterAt(0);
    for (int format : {10, 20}) {
        SCOPED_TRACE(format);
        const QString out = dir.filePath(QString::number(format));
        QDir().mkpath(out);
        exporter->Parameters().m_document = first.get();
        exporter->Parameters().m_targetFile = CQuarelString((out + "/G.jt").toUtf8().constData());
        exporter->Parameters().m_format = format;
        ASSERT_TRUE(exporter->Export());
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), format == 10 ? 1 : 2);  // the part's shapes stay one part
        auto back = import(importer, (out + "/G.jt").toStdString(), dir.filePath("tex"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(documentSignature(*back), signature);
    }
    readerBasic->AboutToShutDown();
    writerBasic->AboutToShutDown();
    EXPECT_EQ(exporting->GetExportersCount(), 2);
    EXPECT_EQ(exporting->GetExporterAt(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(LoadHints, BothPlugins,
                         ::testing::Values(QLibrary::LoadHints(), QLibrary::ExportExternalSymbolsHint));

}  // namespace
