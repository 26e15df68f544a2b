// Plays the desktop host's part for the JT import plug-in: loads it through
// Qt's plug-in loader, hands it services, imports a file and prints what it
// made.
#include "CQuarelExtensionInterfaces.h"
#include "DocumentPrinter.h"
#include "JtkEntityFactory.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPluginLoader>

#include <iostream>
#include <memory>

using namespace Quarel;

namespace {

// The toolkit's own reason why a file cannot be read.
std::string toolkitError(const char* file) {
    JtkEntityFactory::init(0, 0, nullptr);
    JtkCADImporter* importer = JtkEntityFactory::createCADImporter();
    std::string error = importer ? "" : "no CAD importer";
    if (importer) {
        importer->setShapeLoadOption(1);
        importer->import(file);
        error = importer->lastError().str();
    }
    JtkEntityFactory::fini();
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::cerr << "usage: quarel_jt_host <import plug-in> <file.jt> <texture folder> [--no-polylines]\n";
        return 2;
    }
    const bool polylines = !(argc > 4 && std::string(argv[4]) == "--no-polylines");

    QPluginLoader loader(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    QJsonObject meta = loader.metaData();
    std::cout << "plug-in " << argv[1] << "\n  IID " << meta.value("IID").toString().toStdString() << "\n  class "
              << meta.value("className").toString().toStdString() << "\n";
    QObject* root = loader.instance();
    auto* basic = qobject_cast<CQuarelExtensionSupportBasic*>(root);
    auto* importing = qobject_cast<CQuarelExtensionSupportImporting*>(root);
    if (!basic || !importing) {
        std::cerr << "quarel_jt_host: not an import plug-in: " << loader.errorString().toStdString() << "\n";
        return 1;
    }
    basic->SetDocumentsContainer(nullptr);
    basic->SetMessageManager(nullptr);
    basic->SetNetworkAccessManager(nullptr);
    if (!basic->Initialize() || importing->GetImportersCount() < 1) {
        std::cerr << "quarel_jt_host: the plug-in offers no importer\n";
        return 1;
    }
    CQuarelImporter* importer = importing->GetImporterAt(0);
    std::vector<CQuarelString> extensions;
    importer->ListSupportedFileExtensions(extensions);
    std::cout << "importer " << importer->ImporterName().Utf8() << " for ." << extensions.at(0).Utf8() << "\n";

    CQuarelImportParamters params;
    params.m_fileName = CQuarelString(argv[2]);
    params.m_textureOutputDirectory = CQuarelString(argv[3]);
    params.m_importPolyLines = polylines;
    std::unique_ptr<CQuarelDocument> document(importer->Import(params));
    int status = 0;
    if (!document) {
        std::cout << "no document: the toolkit offers no CAD importer\n";
        status = 1;
    } else if (document->EntityCount() == 0) {
        std::cout << "empty document: " << toolkitError(argv[2]) << "\n";
        status = 1;
    } else {
        std::cout << "imported " << argv[2] << "\n";
        printDocument(std::cout, *document);
    }
    basic->AboutToShutDown();
    return status;
}
