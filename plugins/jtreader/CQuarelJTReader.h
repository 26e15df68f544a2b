#pragma once
#include "CQuarelImporter.h"
#include "CQuarelNodeVisitor.h"
#include "CQuarelString.h"

#include <string>
#include <vector>

namespace Quarel {

class CQuarelDocument;

// The host reader for JT files: hands each call to the import handler.
class CQuarelJTReader : public CQuarelReader {
public:
    CQuarelJTReader() = default;
    ~CQuarelJTReader() override = default;
    virtual CQuarelDocument* Import(CQuarelString fileName);
    void setTextureOutputDirectory(const CQuarelString& directory);
    void setImportPolyLines(bool flag);
    void setBudget(const CQuarelImportBudget& budget);
    const std::string& lastError() const;
    const std::vector<std::string>& lastWarnings() const;
};

}  // namespace Quarel
