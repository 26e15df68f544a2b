// Plays the desktop host's part for the JT plug-ins: loads them through Qt's
// plug-in loader, hands them services, imports a file and prints what it
// made; with --export, writes it back as single and multi file, re-imports
// each and says whether the round trip kept the whole document.
#include "QuarelToolOptions.h"
#include "CQuarelExtensionInterfaces.h"
#include "DocumentPrinter.h"
#include "DocumentSignature.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPluginLoader>

#include <iostream>
#include <memory>

using namespace Quarel;

namespace {

// The folder as given, without doubled or trailing separators, so that the
// paths made in it read cleanly.
std::string cleanFolder(const char* folder) {
    // For example, "out//tex/" becomes "out/tex".
    return QDir::cleanPath(QString::fromLocal8Bit(folder)).toLocal8Bit().toStdString();
}

// Loads a plug-in, prints its identity, hands it services and initialises it.
QObject* loadPlugin(QPluginLoader& loader, const char* path) {
    loader.setFileName(QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath());
    // The metadata can be read without loading the library, so the identity is printed even when
    // instance() fails below.
    QJsonObject meta = loader.metaData();
    std::cout << "plug-in " << path << "\n  IID " << meta.value("IID").toString().toStdString() << "\n  class "
              << meta.value("className").toString().toStdString() << "\n";
    QObject* root = loader.instance();
    auto* basic = qobject_cast<CQuarelExtensionSupportBasic*>(root);
    // Catches both a library that didn't load, where root is null, and one that loads but lacks
    // this interface.
    if (!basic) {
        std::cerr << "quarel_jt_host: not a plug-in of this host: " << loader.errorString().toStdString() << "\n";
        return nullptr;
    }
    // The services are handed over before Initialize, so that they are settled when the plug-in
    // starts. This host has none to give and passes null.
    basic->SetDocumentsContainer(nullptr);
    basic->SetMessageManager(nullptr);
    basic->SetNetworkAccessManager(nullptr);
    basic->Initialize();
    return root;
}

// The caller owns the document. Null and an empty document are different outcomes, which main
// reports separately, the second with LastError. The warnings are printed in both cases.
std::unique_ptr<CQuarelDocument> importFile(CQuarelImporter& importer, const std::string& file, const char* textures,
                                            bool polylines) {
    CQuarelImportParamters params;
    params.m_fileName = CQuarelString(file.c_str());
    params.m_textureOutputDirectory = CQuarelString(textures);
    params.m_importPolyLines = polylines;
    std::unique_ptr<CQuarelDocument> document(importer.Import(params));
    for (const CQuarelString& warning : importer.LastWarnings()) std::cout << "warning: " << warning.Utf8() << "\n";
    return document;
}

// Exports in each offered format, re-imports and compares; 0 when all equal.
int roundTrip(QObject* writerRoot, CQuarelImporter& importer, CQuarelDocument& document, const std::string& name,
              const char* outFolder, const char* textures, bool polylines) {
    auto* exporting = qobject_cast<CQuarelExtensionSupportExporting*>(writerRoot);
    if (!exporting || exporting->GetExportersCount() < 1) {
        std::cerr << "quarel_jt_host: the plug-in offers no exporter\n";
        return 1;
    }
    CQuarelExporter* exporter = exporting->GetExporterAt(0);
    std::vector<CQuarelExportFormatInfo> formats;
    exporter->ListSupportedFormats(formats);
    // Taken once before the first export, so each format is measured against the imported document
    // and not against an earlier round trip.
    const std::string original = documentSignature(document);
    int status = 0;
    for (const auto& format : formats) {
        // Each format gets a folder named after its number, such as out/10, which keeps the files
        // of one layout apart from those of another.
        const QString folder = QDir(QString::fromLocal8Bit(outFolder)).filePath(QString::number(format.m_format));
        QDir().mkpath(folder);
        const std::string target = QDir(folder).filePath(QString::fromStdString(name) + ".jt").toStdString();
        // One exporter serves all formats, so its parameters are set anew for each.
        exporter->Parameters().m_document = &document;
        exporter->Parameters().m_targetFile = CQuarelString(target.c_str());
        exporter->Parameters().m_format = format.m_format;
        const bool written = exporter->Export();
        std::cout << "export as \"" << format.m_name.Utf8() << "\" (" << format.m_format << ", ."
                  << format.m_extension.Utf8()
                  << "): " << (written ? "written" : "FAILED: " + exporter->LastError().Utf8()) << "\n";
        if (!written) {
            // A failed format counts against the status, but the remaining ones are still tried.
            status = 1;
            continue;
        }
        for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name))
            std::cout << "  " << QDir(folder).filePath(f).toStdString() << "\n";
        auto back = importFile(importer, target, textures, polylines);
        // back is tested first because importFile can return null. An empty document counts as
        // different too, and its reason is printed below.
        const bool equal = back && back->EntityCount() > 0 && documentSignature(*back) == original;
        std::cout << "  re-imported: round trip " << (equal ? "equal" : "DIFFERS") << "\n";
        if (back && back->EntityCount() == 0) std::cout << "  " << importer.LastError().Utf8() << "\n";
        if (!equal) status = 1;
    }
    return status;
}

}  // namespace

const char* const kUsage =
    "usage: quarel_jt_host <import plug-in> <file.jt> <texture folder> [--export <export plug-in> <output folder>]\n"
    "  Loads the import plug-in, imports the file and prints the document; with\n"
    "  --export, writes it back in every format, re-imports each and compares.\n";

int main(int argc, char** argv) {
    const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage, {{"--export", false}});
    // A negative status means that the run goes on; anything else is already the exit status.
    if (optionStatus >= 0) return optionStatus;
    // Qt picks its platform while QGuiApplication is constructed, so this has to come before it.
    // Offscreen lets the tool run without a display, and a value the user has set is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after QGuiApplication, which takes Qt's own options such as -platform out of argc
    // and argv. Four is the program and three arguments; seven adds --export and its two.
    if (argc != 4 && argc != 7) return quarel_tools::usageError(kUsage);
    const bool polylines = true;
    QPluginLoader readerLoader;
    QObject* reader = loadPlugin(readerLoader, argv[1]);
    if (!reader) return 1;  // loadPlugin said why
    auto* importing = qobject_cast<CQuarelExtensionSupportImporting*>(reader);
    if (!importing || importing->GetImportersCount() < 1) {
        std::cerr << "quarel_jt_host: the plug-in offers no importer\n";
        return 1;
    }
    CQuarelImporter* importer = importing->GetImporterAt(0);
    std::vector<CQuarelString> extensions;
    importer->ListSupportedFileExtensions(extensions);
    std::cout << "importer " << importer->ImporterName().Utf8() << " for ." << extensions.at(0).Utf8() << "\n";

    const std::string textures = cleanFolder(argv[3]);
    std::unique_ptr<CQuarelDocument> document = importFile(*importer, argv[2], textures.c_str(), polylines);
    int status = 0;
    if (!document) {
        std::cout << "no document: the toolkit offers no CAD importer\n";
        status = 1;
    } else if (document->EntityCount() == 0) {
        std::cout << "empty document: " << importer->LastError().Utf8() << "\n";
        status = 1;
    } else {
        std::cout << "imported " << argv[2] << "\n";
        printDocument(std::cout, *document);
        if (argc == 7 && std::string(argv[4]) == "--export") {
            // A QPluginLoader doesn't unload its library when it is destroyed, so the writer stays
            // loaded after this block.
            QPluginLoader writerLoader;
            QObject* writer = loadPlugin(writerLoader, argv[5]);
            // completeBaseName drops only the last suffix: "pump.v2.jt" gives "pump.v2", which
            // becomes the exported file's name.
            const std::string name = QFileInfo(QString::fromLocal8Bit(argv[2])).completeBaseName().toStdString();
            status = writer ? roundTrip(writer, *importer, *document, name, cleanFolder(argv[6]).c_str(),
                                        textures.c_str(), polylines)
                            : 1;
            // Comes after roundTrip, which works with the exporter that this plug-in hands out.
            if (writer) qobject_cast<CQuarelExtensionSupportBasic*>(writer)->AboutToShutDown();
        }
    }
    // The reader is told last, since roundTrip also uses its importer to read the exported files
    // back.
    qobject_cast<CQuarelExtensionSupportBasic*>(reader)->AboutToShutDown();
    return status;
}
