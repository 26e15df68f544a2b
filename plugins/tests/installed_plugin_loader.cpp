// Loads each plug-in named on the command line through Qt's plug-in loader
// and makes its root object, in a process that links none of the libraries
// the plug-ins need: they must come from the plug-ins' own RUNPATH.
#include <QCoreApplication>
#include <QPluginLoader>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        QPluginLoader loader(QString::fromLocal8Bit(argv[i]));
        if (!loader.instance()) {
            std::cerr << "cannot load " << argv[i] << ": " << loader.errorString().toStdString() << "\n";
            status = 1;
            continue;
        }
        std::cout << "loaded " << argv[i] << "\n";
    }
    return argc > 1 ? status : 2;
}
