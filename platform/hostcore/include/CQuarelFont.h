#pragma once
#include "CQuarelString.h"

namespace Quarel {

// A font family: its name, the style asked for, and the file of each style.
class CQuarelFont {
public:
    const CQuarelString& Name() const { return m_name; }
    void SetName(const CQuarelString& name) { m_name = name; }
    void SetStyle(bool bold, bool italic) { m_isBold = bold, m_isItalic = italic; }
    bool IsBold() const { return m_isBold && !m_isItalic; }
    bool IsItalic() const { return m_isItalic && !m_isBold; }
    bool IsBoldItalic() const { return m_isBold && m_isItalic; }

    CQuarelString m_normalFile, m_boldFile, m_italicFile, m_boldItalicFile;

private:
    CQuarelString m_name;
    bool m_isBold = false, m_isItalic = false;
};

}  // namespace Quarel
