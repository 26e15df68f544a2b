/*
 * Passes each call on to the process's one import handler. The reader keeps nothing itself, so all
 * readers share their settings and results: what one sets holds for the next import of any other,
 * and the error and warnings are those of the last import, whoever started it.
 */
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

void CQuarelJTReader::setBudget(const CQuarelImportBudget& budget) {
    CQuarelJTHandler::getInstance()->setBudget(budget);
}

const std::string& CQuarelJTReader::lastError() const { return CQuarelJTHandler::getInstance()->lastError(); }

const std::vector<std::string>& CQuarelJTReader::lastWarnings() const {
    return CQuarelJTHandler::getInstance()->lastWarnings();
}

}  // namespace Quarel
