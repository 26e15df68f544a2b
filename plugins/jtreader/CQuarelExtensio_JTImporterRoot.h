#pragma once
#include "CQuarelExtensionRoot.h"

// The JT import plug-in's root object, the one the host's plug-in loader
// makes. Qt 5.15's moc writes the metadata in 5.15's form, so "version"
// says 5.15 rather than the host's 5.5.1.
class CQuarelExtensio_JTImporterRoot : public CQuarelExtensionRoot {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.Quarel.QuarelArvento.Importer.JT/1.0" FILE "metadata.json")
};
