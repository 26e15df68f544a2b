/*
 * Groups static functions for paths, folders and fonts, so what is kept between calls sits in
 * static members. The font part keeps two separate sets of tables, chosen by the pdf flag.
 * FillSystemFonts loads a set from a folder once, addFontToFontsList sorts each file into a family
 * and style, and FontFullFileName turns a font back into a file path. The path and folder
 * functions work on the disk at each call and leave those tables alone.
 */
#pragma once
// File, folder and font operations of the plug-ins, written for the desktop
// host's system. Folders the host's system fixes (fonts, applications) can be
// given to the internal overloads, which is how the tests use fixtures.
#include "CQuarelFont.h"
#include "CQuarelString.h"

#include <map>
#include <vector>

namespace Quarel {

class CQuarelFile {
public:
    static CQuarelString TheTempFolderName();
    static CQuarelString GetTempFullFileName(const CQuarelString& extension);
    static CQuarelString CreateTempFolder();
    static CQuarelString CreateFolder(const CQuarelString& path);
    static bool DeleteTheFile(CQuarelString& path);
    static CQuarelString FixFileNameSlashes(const CQuarelString& path, bool createFolder);
    static void RemoveDir(const CQuarelString& path, bool keepContents);
    static bool FileExists(CQuarelString& path);
    static bool DirectoryExists(const CQuarelString& path);
    static bool FileCopy(const CQuarelString& source, CQuarelString& target, bool overwrite);
    static void GetFilesInDirectory(const CQuarelString& folder, std::vector<CQuarelString>& list, bool topLevelOnly);
    static void GetFoldersInDirectory(const CQuarelString& folder, std::vector<CQuarelString>& list);
    static CQuarelString AddExtensinoToFile(const CQuarelString& file, const CQuarelString& filter);
    static CQuarelString FixShortFileName(const CQuarelString& name, const CQuarelString& replacement);

    static CQuarelString FontFullFileName(const CQuarelFont& font, bool pdf, bool anyStyle);
    static void FillSystemFonts(bool pdf);
    static void addFontToFontsList(const CQuarelString& fontFile, bool pdf);
    static void ListFonts(std::vector<CQuarelFont>& list);
    static void ListPDFFonts(std::vector<CQuarelFont>& list);
    // Does not load the tables itself. Call FillSystemFonts, or a function that does so such as
    // ListFonts, with the same kind first; otherwise the name is not found.
    static CQuarelFont GetFontByName(const CQuarelString& name, bool pdf);
    static CQuarelString GetArialUnicodeFontFilePath();

    static bool GetFFMPEGExeName(CQuarelString& path);
    static void SetApplicationBaseName(const CQuarelString& name) { m_applicationBaseName = name; }
    static CQuarelString ApplicationBaseName() { return m_applicationBaseName; }
    static bool IsDirectoryWritable(const CQuarelString& folder);
    static CQuarelString GetUserHomeDirectory();
    static bool FileRename(const CQuarelString& oldPath, const CQuarelString& newPath);
    static bool DeleteDir(const CQuarelString& folder, bool onlyIfFreeOfFiles);
    static CQuarelString GetIndigoRenderer(bool realTime);
    static bool OpenUrl(const CQuarelString& url);
    static bool DirectoryCopy(const CQuarelString& source, const CQuarelString& target);
    static bool HaveSamePath(const CQuarelString& a, const CQuarelString& b);

    // The same operations with the system folder given.
    static void FillSystemFonts(bool pdf, const CQuarelString& fontFolder);
    // The folder fills the tables only if that set is not loaded yet. Later calls with another
    // folder search the old tables and use the new folder just for the fallback file.
    static CQuarelString FontFullFileName(const CQuarelFont& font, bool pdf, bool anyStyle,
                                          const CQuarelString& fontFolder);
    static CQuarelString GetArialUnicodeFontFilePath(const CQuarelString& fontFolder);
    static CQuarelString GetIndigoRenderer(bool realTime, const CQuarelString& applicationsFolder);

private:
    // File name without extension to full path, such as "Arial Bold" to "/Library/Fonts/Arial
    // Bold.ttf".
    static std::map<CQuarelString, CQuarelString> fonts;
    // Family name to one font with a file slot per style, so "Arial" and "Arial Bold" share an
    // entry.
    static std::map<CQuarelString, CQuarelFont> fontsNamesMap;
    static std::map<CQuarelString, CQuarelString> pdfFonts;
    static std::map<CQuarelString, CQuarelFont> pdfFontsNamesMap;
    // Once set, FillSystemFonts returns at once, so a font installed later is not picked up.
    static bool m_fontsFilled;
    static bool m_pdfFontsFilled;
    static CQuarelString m_applicationBaseName;
};

}  // namespace Quarel
