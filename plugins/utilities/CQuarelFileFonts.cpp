// The installed fonts: families, styles and their files.
#include "CQuarelConvert.h"
#include "CQuarelFile.h"
#include "CQuarelServices.h"

#include <QDir>
#include <QFileInfo>
#include <QRegExp>

#include <cstring>

namespace Quarel {

std::map<CQuarelString, CQuarelString> CQuarelFile::fonts;
std::map<CQuarelString, CQuarelFont> CQuarelFile::fontsNamesMap;
std::map<CQuarelString, CQuarelString> CQuarelFile::pdfFonts;
std::map<CQuarelString, CQuarelFont> CQuarelFile::pdfFontsNamesMap;
bool CQuarelFile::m_fontsFilled = false;
bool CQuarelFile::m_pdfFontsFilled = false;
CQuarelString CQuarelFile::m_applicationBaseName;

namespace {

const char* const kFontFolder = "/Library/Fonts";

QString q(const CQuarelString& s) { return CQuarelConvert::CQuarelStringToQString(s); }
CQuarelString h(const QString& s) { return CQuarelConvert::QStringToCQuarelString(s); }

}  // namespace

void CQuarelFile::FillSystemFonts(bool pdf) { FillSystemFonts(pdf, CQuarelString(kFontFolder)); }

void CQuarelFile::FillSystemFonts(bool pdf, const CQuarelString& fontFolder) {
    // A reference, so the assignment at the end raises the flag of the set that was really loaded.
    bool& filled = pdf ? m_pdfFontsFilled : m_fontsFilled;
    if (filled) return;
    auto& files = pdf ? pdfFonts : fonts;
    CQuarel3DTextGeometryGenerator* generator = CQuarel3DTextGeometryGenerator::Instance();
    for (const QFileInfo& f : QDir(q(fontFolder)).entryInfoList(QDir::Files)) {
        const CQuarelString path = h(f.absoluteFilePath());
        // The non-PDF set takes only files the generator supports, and none without a generator.
        // The PDF set takes each listed file, whatever its type.
        if (!pdf && !(generator && generator->IsFontFileSupported(path))) continue;
        // completeBaseName drops only the last extension. Files that differ just in extension
        // share a key, and the one listed later wins.
        files[h(f.completeBaseName())] = path;
        addFontToFontsList(path, pdf);
    }
    filled = true;
}

// Works out family and style from the file name alone. "Arial Bold Italic.ttf" gives family
// "Arial" and the bold italic slot. A style word counts only after a space or hyphen, so
// "ArialBold" becomes a family of its own with a normal file.
void CQuarelFile::addFontToFontsList(const CQuarelString& fontFile, bool pdf) {
    const QString name = QFileInfo(q(fontFile)).completeBaseName();
    QRegExp boldItalic(
        "^(.*)([ -]+)([Bb][Oo][Ll][Dd]) *(([Ii][[Tt]([Aa][Ll][Ii][Cc])?)|[Oo][Bb][Ll][Ii][Qq][Uu][Ee])(.*)$",
        Qt::CaseInsensitive);
    QRegExp bold("^(.*)([ -]+)([Bb][Oo][Ll][Dd])(.*)$", Qt::CaseInsensitive);
    QRegExp italic("^(.*)([ -]+)(([Ii][Tt][Aa][Ll][Ii][Cc])|([Oo][Bb][Ll][Ii][Qq][Uu][Ee]))(.*)$", Qt::CaseInsensitive);
    QString family;
    // Points at the slot to fill; the branches redirect it, so a single assignment below serves
    // the four styles.
    CQuarelString CQuarelFont::*slot = &CQuarelFont::m_normalFile;
    // Must be tried first: the bold pattern also matches "Arial Bold Italic" and would file it as
    // plain bold.
    if (boldItalic.indexIn(name) >= 0) {
        family = boldItalic.cap(1), slot = &CQuarelFont::m_boldItalicFile;
    } else if (bold.indexIn(name) >= 0) {
        family = bold.cap(1), slot = &CQuarelFont::m_boldFile;
    } else if (italic.indexIn(name) >= 0) {
        family = italic.cap(1), slot = &CQuarelFont::m_italicFile;
    } else {
        family = name;
        int paren = family.lastIndexOf(" (");
        // "Name (1)" becomes "Name". Testing for more than 0 keeps a name that starts with the
        // bracket from ending up empty.
        if (paren > 0) family.truncate(paren);
        // The forms with a separator come first; plain "Regular" first would turn "Arial-Regular"
        // into "Arial-", a separate family.
        for (const char* suffix : {"-Regular", " Regular", "Regular"}) {
            int at = family.indexOf(suffix);
            if (at >= 0) family.remove(at, int(strlen(suffix)));
        }
    }
    // The first file of a family creates the entry and later ones add their slots. A second file
    // for the same style replaces the first.
    CQuarelFont& font = (pdf ? pdfFontsNamesMap : fontsNamesMap)[h(family)];
    font.*slot = fontFile;
    font.SetName(h(family));
}

void CQuarelFile::ListFonts(std::vector<CQuarelFont>& list) {
    FillSystemFonts(false);
    for (const auto& f : fontsNamesMap) list.push_back(f.second);
}

void CQuarelFile::ListPDFFonts(std::vector<CQuarelFont>& list) {
    FillSystemFonts(true);
    for (const auto& f : pdfFontsNamesMap) list.push_back(f.second);
}

CQuarelFont CQuarelFile::GetFontByName(const CQuarelString& name, bool pdf) {
    const auto& names = pdf ? pdfFontsNamesMap : fontsNamesMap;
    auto found = names.find(name);
    // The match is on the exact family name; an unknown one gives a default-made font.
    return found == names.end() ? CQuarelFont() : found->second;
}

CQuarelString CQuarelFile::FontFullFileName(const CQuarelFont& font, bool pdf, bool anyStyle) {
    return FontFullFileName(font, pdf, anyStyle, CQuarelString(kFontFolder));
}

CQuarelString CQuarelFile::FontFullFileName(const CQuarelFont& font, bool pdf, bool anyStyle,
                                            const CQuarelString& fontFolder) {
    FillSystemFonts(pdf, fontFolder);
    const auto& files = pdf ? pdfFonts : fonts;
    // Goes from the most specific style to the plain one, which is tried whatever the flags say.
    // anyStyle opens all the slots, so a family with only a bold file still resolves.
    const std::pair<bool, const CQuarelString*> candidates[] = {
        {font.IsBoldItalic() || anyStyle, &font.m_boldItalicFile},
        {font.IsBold() || anyStyle, &font.m_boldFile},
        {font.IsItalic() || anyStyle, &font.m_italicFile},
        {true, &font.m_normalFile},
    };
    for (const auto& c : candidates) {
        if (!c.first || c.second->IsEmpty()) continue;
        // Looks up by base name and not by the stored path, so a font whose slot names another
        // folder still finds the file listed here.
        auto found = files.find(h(QFileInfo(q(*c.second)).completeBaseName()));
        if (found != files.end()) return found->second;
    }
    const QString folder = q(fontFolder);
    if (QFileInfo::exists(folder + "/Arial.ttf")) return h(folder + "/Arial.ttf");
    const QStringList ttf = QDir(folder + "/").entryList({"*.ttf"}, QDir::Files);
    // With no TrueType file at all, the Arial path is returned although nothing is there, so a
    // result does not prove that the file exists.
    return h(ttf.isEmpty() ? folder + "/Arial.ttf" : folder + "/" + ttf.first());
}

CQuarelString CQuarelFile::GetArialUnicodeFontFilePath() {
    return GetArialUnicodeFontFilePath(CQuarelString(kFontFolder));
}

CQuarelString CQuarelFile::GetArialUnicodeFontFilePath(const CQuarelString& fontFolder) {
    // Looks every time: the file can appear after the font lists were made.
    const QString file = q(fontFolder) + "/Arial Unicode.ttf";
    // Here a missing file gives an empty string, so callers can test for it.
    return QFileInfo::exists(file) ? h(file) : CQuarelString();
}

}  // namespace Quarel
