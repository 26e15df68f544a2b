#pragma once
#include "QuarelCoreExport.h"

#include <string>

namespace Quarel {

// The host's wide-character string. Its 8-bit form is UTF-8.
class QUAREL_CORE_API CQuarelString {
public:
    CQuarelString() = default;
    CQuarelString(const wchar_t* text);
    CQuarelString(const char* utf8);
    CQuarelString(const std::wstring& text) : m_text(text) {}

    const wchar_t* c_str() const { return m_text.c_str(); }
    const std::wstring& wide() const { return m_text; }
    // The 8-bit (UTF-8) form; stays valid until the string changes.
    operator const char*() const;
    std::string Utf8() const;

    size_t Length() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }

    CQuarelString& operator+=(const CQuarelString& other);
    friend CQuarelString operator+(CQuarelString a, const CQuarelString& b) { return a += b; }
    friend bool operator==(const CQuarelString& a, const CQuarelString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CQuarelString& a, const CQuarelString& b) { return !(a == b); }
    friend bool operator<(const CQuarelString& a, const CQuarelString& b) { return a.m_text < b.m_text; }

    // Path operations: the part after the last separator, the part before it
    // (with the separator when `keepSeparator` is not 0), and the name
    // without its extension.
    CQuarelString RemovePath() const;
    CQuarelString Path(wchar_t keepSeparator = 0) const;
    CQuarelString RemoveExt() const;
    // The extension after the last dot of the name, without the dot.
    CQuarelString Extension() const;
    // This folder joined with `name` by one separator.
    CQuarelString CD(const CQuarelString& name) const;
    // Separators as this system writes them ('/').
    CQuarelString ReplaceSlashWithSystemSlash() const;
    CQuarelString Trim() const;
    // Whether any character is outside ASCII.
    bool HasUnicode() const;
    // The name as the system's 8-bit file calls take it (UTF-8 here).
    CQuarelString GetAnsiFileName() const { return *this; }
    // Whether a regular file of this path exists.
    bool FileExist() const;

private:
    std::wstring m_text;
    mutable std::string m_utf8;
};

}  // namespace Quarel
