#pragma once
#include "CQuarelImporter.h"

// The importer the host finds by the extension "jt".
class CQuarelJTImporter : public Quarel::CQuarelImporter {
public:
    Quarel::CQuarelDocument* Import(const Quarel::CQuarelImportParamters& params) override;
    void ListSupportedFileExtensions(std::vector<Quarel::CQuarelString>& extensions) const override;
    Quarel::CQuarelString ImporterName() const override;
    Quarel::CQuarelImporterRequirements ImporterRequirements() const override;
};
