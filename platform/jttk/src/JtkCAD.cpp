/*
 * Connects the importer and exporter objects to the container code, turning their options into
 * flags and its error text into lastError(). Export first builds the bytes of all files in memory,
 * then stages them, then renames them into place.
 */
#include "JtkCAD.h"

#include "JtkContainerFile.h"

#include <memory>

JtkHierarchy* JtkCADImporter::import(const JtkString& fileName) {
    std::string error;
    JtkHierarchy* root = jtk_container::readTree(fileName.str(), m_shapeOption == 1, error);
    // A successful import clears the message of an earlier failed one.
    m_lastError = JtkString(root ? std::string() : error);
    return root;
}

int JtkCADExporter::exportTree(JtkHierarchy* root) {
    if (!root) {
        m_lastError = JtkString("no root to export");
        return 0;
    }
    if (m_layout != SINGLE_FILE && m_layout != MULTI_FILE) {
        m_lastError = JtkString("unknown file layout " + std::to_string(m_layout));
        return 0;
    }
    std::string folder = m_folder.str().empty() ? "." : m_folder.str();
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;
    if (!jtk_container::writeTree(root, folder, m_layout == MULTI_FILE, m_writeShapes == 1, files, error)) {
        m_lastError = JtkString(error);
        return 0;
    }
    // Every file staged before any is replaced; the assembly file last.
    std::vector<std::unique_ptr<jtk_container::StagedFile>> staged;
    for (const auto& f : files) {
        staged.push_back(std::make_unique<jtk_container::StagedFile>(f.first, f.second));
        if (!staged.back()->ok()) {
            m_lastError = JtkString(staged.back()->error());
            return 0;
        }
    }
    // writeTree lists the assembly first, so counting down renames it after the part files it
    // names. The test comes before the decrement, so the unsigned index stops after 0.
    for (size_t i = staged.size(); i-- > 0;)
        if (!staged[i]->commit()) {
            m_lastError = JtkString(staged[i]->error());
            return 0;
        }
    m_lastError = JtkString();
    return 1;
}
