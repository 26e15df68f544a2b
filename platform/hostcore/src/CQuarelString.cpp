#include "CQuarelString.h"

#include <sys/stat.h>

namespace Quarel {
namespace {

std::wstring fromUtf8(const char* s) {
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        unsigned c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        int i = 1;
        for (; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) break;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (i <= extra) {
            out.push_back(0xFFFD);
            p += i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        p += extra + 1;
    }
    return out;
}

void appendUtf8(std::string& out, unsigned code) {
    if (code > 0x10FFFF) code = 0xFFFD;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

CQuarelString::CQuarelString(const wchar_t* text) : m_text(text ? text : L"") {}
CQuarelString::CQuarelString(const char* utf8) : m_text(utf8 ? fromUtf8(utf8) : std::wstring()) {}

std::string CQuarelString::Utf8() const {
    std::string out;
    for (wchar_t c : m_text) appendUtf8(out, static_cast<unsigned>(c));
    return out;
}

CQuarelString::operator const char*() const {
    m_utf8 = Utf8();
    return m_utf8.c_str();
}

CQuarelString& CQuarelString::operator+=(const CQuarelString& other) {
    m_text += other.m_text;
    return *this;
}

CQuarelString CQuarelString::RemovePath() const {
    size_t slash = m_text.find_last_of(L'/');
    return slash == std::wstring::npos ? *this : CQuarelString(m_text.substr(slash + 1));
}

CQuarelString CQuarelString::Path(wchar_t keepSeparator) const {
    size_t slash = m_text.find_last_of(L'/');
    if (slash == std::wstring::npos) return CQuarelString();
    return CQuarelString(m_text.substr(0, keepSeparator ? slash + 1 : slash));
}

CQuarelString CQuarelString::RemoveExt() const {
    size_t slash = m_text.find_last_of(L'/');
    size_t dot = m_text.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return *this;
    return CQuarelString(m_text.substr(0, dot));
}

CQuarelString CQuarelString::Extension() const {
    CQuarelString name = RemovePath();
    size_t dot = name.m_text.find_last_of(L'.');
    return dot == std::wstring::npos ? CQuarelString() : CQuarelString(name.m_text.substr(dot + 1));
}

CQuarelString CQuarelString::CD(const CQuarelString& name) const {
    if (m_text.empty()) return name;
    if (m_text.back() == L'/') return *this + name;
    return *this + CQuarelString(L"/") + name;
}

CQuarelString CQuarelString::ReplaceSlashWithSystemSlash() const {
    std::wstring out = m_text;
    for (auto& c : out)
        if (c == L'\\') c = L'/';
    return CQuarelString(out);
}

CQuarelString CQuarelString::Trim() const {
    const wchar_t* space = L" \t\r\n\f\v";
    size_t first = m_text.find_first_not_of(space);
    if (first == std::wstring::npos) return CQuarelString();
    size_t last = m_text.find_last_not_of(space);
    return CQuarelString(m_text.substr(first, last - first + 1));
}

bool CQuarelString::HasUnicode() const {
    for (wchar_t c : m_text)
        if (static_cast<unsigned>(c) > 127) return true;
    return false;
}

bool CQuarelString::FileExist() const {
    struct stat st;
    return stat(static_cast<const char*>(*this), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace Quarel
