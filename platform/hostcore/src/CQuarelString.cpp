/*
 * Holds text as wide characters, one per code point, and converts to and from UTF-8 at the 8-bit
 * boundary. Conversions replace what cannot be represented instead of throwing. The path methods
 * work on the text alone and split at '/' only, so a path with backslashes has to go through
 * ReplaceSlashWithSystemSlash first; FileExist is the one that asks the file system.
 */
#include "CQuarelString.h"

#include <sys/stat.h>

#include <utf8cpp/utf8/checked.h>

#include <cstring>
#include <iterator>

namespace Quarel {
namespace {

constexpr unsigned kReplacement = 0xFFFD;

// Checked decoding: an overlong form, a surrogate, a code point past
// U+10FFFF or a broken sequence each become one U+FFFD, so no byte trick can
// spell a separator or a dot that the bytes do not plainly hold.
std::wstring fromUtf8(const char* s) {
    const char* end = s + std::strlen(s);
    // The repair has to come first: utf8to32 is the checked variant and throws on malformed input.
    std::string valid;
    utf8::replace_invalid(s, end, std::back_inserter(valid), kReplacement);
    std::wstring out;
    utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

void appendUtf8(std::string& out, unsigned code) {
    // utf8::append throws for these codes, so they are swapped for the replacement beforehand.
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    utf8::append(code > 0x10FFFF || surrogate ? kReplacement : code, std::back_inserter(out));
}

}  // namespace

// Null is accepted here and in the UTF-8 constructor, and gives an empty string.
CQuarelString::CQuarelString(const wchar_t* text) : m_text(text ? text : L"") {}
CQuarelString::CQuarelString(const char* utf8) : m_text(utf8 ? fromUtf8(utf8) : std::wstring()) {}

std::string CQuarelString::Utf8() const {
    std::string out;
    for (wchar_t c : m_text) appendUtf8(out, static_cast<unsigned>(c));
    return out;
}

CQuarelString::operator const char*() const {
    // The bytes live in this object, so the pointer lasts until the next such conversion or the
    // object's end. Taken from a temporary, it is gone after the full expression.
    m_utf8 = Utf8();
    return m_utf8.c_str();
}

CQuarelString& CQuarelString::operator+=(const CQuarelString& other) {
    m_text += other.m_text;
    return *this;
}

CQuarelString CQuarelString::RemovePath() const {
    size_t slash = m_text.find_last_of(L'/');
    // A path that ends in '/' gives an empty name.
    return slash == std::wstring::npos ? *this : CQuarelString(m_text.substr(slash + 1));
}

// Any nonzero character keeps the slash; its value is not used. "/a/b" gives "/a" or "/a/", and
// text without a slash gives an empty string.
CQuarelString CQuarelString::Path(wchar_t keepSeparator) const {
    size_t slash = m_text.find_last_of(L'/');
    if (slash == std::wstring::npos) return CQuarelString();
    return CQuarelString(m_text.substr(0, keepSeparator ? slash + 1 : slash));
}

CQuarelString CQuarelString::RemoveExt() const {
    size_t slash = m_text.find_last_of(L'/');
    size_t dot = m_text.find_last_of(L'.');
    // A dot before the last slash belongs to a directory. In "/a.d/c" the dot is at 2 and the
    // slash at 4, so the text is returned whole.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return *this;
    return CQuarelString(m_text.substr(0, dot));
}

CQuarelString CQuarelString::Extension() const {
    // Dropping the directories first keeps their dots out of the search. "c.tar.gz" gives "gz";
    // "c." and "c" both give an empty string.
    CQuarelString name = RemovePath();
    size_t dot = name.m_text.find_last_of(L'.');
    return dot == std::wstring::npos ? CQuarelString() : CQuarelString(name.m_text.substr(dot + 1));
}

CQuarelString CQuarelString::CD(const CQuarelString& name) const {
    // An empty base adds no slash, so a relative name does not turn into an absolute one.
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
    // Text of nothing but white space ends here; past this point both ends are sure to be found.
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
    // True for regular files only: a directory, or a path that stat cannot read, gives false.
    return stat(static_cast<const char*>(*this), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace Quarel
