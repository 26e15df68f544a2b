#pragma once
#include "CQuarelExtensionRoot.h"

// The JT export plug-in's root object. As in the import plug-in, Qt 5.15's
// moc writes the metadata in 5.15's form.
class CQuarelExtensionJTExporterRoot : public CQuarelExtensionRoot {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.Quarel.QuarelArvento.Exporter.JT/1.0" FILE "metadata.json")
};
