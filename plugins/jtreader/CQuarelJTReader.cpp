#include "CQuarelJTReader.h"

#include "CQuarelJTHandler.h"

namespace Quarel {

CQuarelDocument* CQuarelJTReader::Import(CQuarelString fileName) {
    return CQuarelJTHandler::getInstance()->Import(fileName);
}

void CQuarelJTReader::setTextureOutputDirectory(const CQuarelString& directory) {
    CQuarelJTHandler::getInstance()->setTextureOutputDirectory(directory);
}

void CQuarelJTReader::setImportPolyLines(bool flag) { CQuarelJTHandler::getInstance()->setImportPolylines(flag); }

}  // namespace Quarel
