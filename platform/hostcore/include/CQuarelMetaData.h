#pragma once
#include "CQuarelString.h"

#include <vector>

namespace Quarel {

// Named values in named categories, in the order inserted.
class QUAREL_CORE_API CQuarelMetaData {
public:
    struct Entry {
        CQuarelString name, value, unit;
    };
    struct Category {
        CQuarelString name;
        std::vector<Entry> entries;
    };

    void InsertCatagory(const CQuarelString& category);
    // Sets (or replaces) a value; false when the category does not exist.
    bool SetValue(const CQuarelString& value, const CQuarelString& name, const CQuarelString& category,
                  const CQuarelString& unit);
    // The value, or an empty string when there is none.
    CQuarelString Value(const CQuarelString& name, const CQuarelString& category) const;
    const std::vector<Category>& Categories() const { return m_categories; }

private:
    Category* Find(const CQuarelString& category);
    std::vector<Category> m_categories;
};

}  // namespace Quarel
