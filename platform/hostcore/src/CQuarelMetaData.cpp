/*
 * Stores named values with units, grouped in categories. A category must be inserted before
 * SetValue can put anything in it, and lookups are linear searches by exact name.
 */
#include "CQuarelMetaData.h"

namespace Quarel {

CQuarelMetaData::Category* CQuarelMetaData::Find(const CQuarelString& category) {
    for (auto& c : m_categories)
        if (c.name == category) return &c;
    return nullptr;
}

void CQuarelMetaData::InsertCatagory(const CQuarelString& category) {
    // Inserting a name again changes nothing and keeps the entries already there.
    if (!Find(category)) m_categories.push_back({category, {}});
}

bool CQuarelMetaData::SetValue(const CQuarelString& value, const CQuarelString& name, const CQuarelString& category,
                               const CQuarelString& unit) {
    Category* c = Find(category);
    if (!c) return false;
    for (auto& e : c->entries)
        if (e.name == name) {
            // An existing name is overwritten, unit included, so names stay unique within a
            // category.
            e.value = value;
            e.unit = unit;
            return true;
        }
    c->entries.push_back({name, value, unit});
    return true;
}

CQuarelString CQuarelMetaData::Value(const CQuarelString& name, const CQuarelString& category) const {
    for (const auto& c : m_categories)
        if (c.name == category)
            for (const auto& e : c.entries)
                if (e.name == name) return e.value;
    // A missing category, a missing name and a stored empty value all read the same.
    return CQuarelString();
}

}  // namespace Quarel
