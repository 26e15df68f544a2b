#pragma once
#include "CQuarelExporter.h"

// The exporter that writes host documents as JT single or multi files.
class CQuarelJTExporter : public Quarel::CQuarelExporter {
public:
    bool Export() override;
    void ListSupportedFormats(std::vector<Quarel::CQuarelExportFormatInfo>& formats) const override;
    Quarel::CQuarelExporterRequirements ExporterRequirements() const override;

    static constexpr int kSingleFile = 10;
    static constexpr int kMultiFile = 20;
};
