#pragma once
#include "CQuarelNodeVisitor.h"
#include "CQuarelString.h"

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
};

}  // namespace Quarel
