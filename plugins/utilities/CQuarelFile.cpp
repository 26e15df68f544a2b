// Temporary names, paths, copying and deleting.
#include "CQuarelFile.h"

#include "CQuarelConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <deque>

namespace Quarel {

namespace {

// Short bridges between the two string types: q goes into Qt, h comes back.
QString q(const CQuarelString& s) { return CQuarelConvert::CQuarelStringToQString(s); }
CQuarelString h(const QString& s) { return CQuarelConvert::QStringToCQuarelString(s); }

// A folder that is itself a real folder, not a link to one: walks never
// follow links, so they cannot leave the tree or loop.
bool isRealFolder(const QFileInfo& info) { return info.isDir() && !info.isSymLink(); }

}  // namespace

CQuarelString CQuarelFile::TheTempFolderName() {
    // An empty value counts as unset, and the folder always ends in "/" so
    // that names can be appended to it.
    const QString fromEnvironment = qEnvironmentVariable("QUAREL_TEMP_DIR");
    if (!fromEnvironment.isEmpty()) return h(fromEnvironment.endsWith('/') ? fromEnvironment : fromEnvironment + '/');
    const QString temp = QDir::tempPath();
    // mkpath also succeeds on a folder that is already there. A folder named by the environment is
    // returned above without being made.
    QDir().mkpath(temp);
    return h(temp + "/");
}

// Only makes up a name; no file is created. QUuid's text keeps its braces, so "png" gives
// "{...}.png" in the temp folder. Pass the extension without its dot, which is added here.
CQuarelString CQuarelFile::GetTempFullFileName(const CQuarelString& extension) {
    QString name = q(TheTempFolderName()) + QUuid::createUuid().toString();
    if (!extension.IsEmpty()) name += "." + q(extension);
    return h(name);
}

CQuarelString CQuarelFile::CreateTempFolder() {
    CQuarelString folder = TheTempFolderName().CD(h(QUuid::createUuid().toString()));
    CreateFolder(folder);
    return folder;
}

// Returns the cleaned absolute path ending in "/", or an empty string if the folder is not there
// afterwards. A relative path starts at the current directory: "out" under "/tmp/w" gives
// "/tmp/w/out/".
CQuarelString CQuarelFile::CreateFolder(const CQuarelString& path) {
    const QString absolute = QFileInfo(q(path)).absoluteFilePath() + "/";
    QDir().mkpath(absolute);
    return QDir(absolute).exists() ? h(QDir(absolute).absolutePath() + "/") : CQuarelString();
}

CQuarelString CQuarelFile::FixFileNameSlashes(const CQuarelString& path, bool createFolder) {
    // One replace pass can leave doubles behind, hence the loop: "/a////b" becomes "/a//b", then
    // "/a/b".
    QString fixed = q(path.ReplaceSlashWithSystemSlash());
    while (fixed.contains("//")) fixed.replace("//", "/");
    if (createFolder) CreateFolder(path.Path('/'));
    return h(fixed);
}

bool CQuarelFile::FileExists(CQuarelString& path) {
    // The caller's string is rewritten even when no file is found; pass a copy if the original
    // spelling matters, as FileRename does.
    path = FixFileNameSlashes(path, false);
    return path.FileExist();
}

bool CQuarelFile::DeleteTheFile(CQuarelString& path) {
    path = FixFileNameSlashes(path, false);
    return QFile::remove(q(path));
}

bool CQuarelFile::DirectoryExists(const CQuarelString& path) { return QDir(q(path)).exists(); }

// QDir compares existing folders by canonical path, so a link and its target count as the same
// folder.
bool CQuarelFile::HaveSamePath(const CQuarelString& a, const CQuarelString& b) { return QDir(q(a)) == QDir(q(b)); }

bool CQuarelFile::FileCopy(const CQuarelString& source, CQuarelString& target, bool overwrite) {
    QString to = q(target.ReplaceSlashWithSystemSlash());
    // A target with one leading slash gets a second, and the caller sees that spelling through the
    // reference.
    if (to.startsWith('/') && !to.startsWith("//")) to.prepend('/');
    target = h(to);
    // Answers before the source is looked for, so a path copied onto itself gives true even with
    // no file there.
    if (QDir::fromNativeSeparators(q(source)) == QDir::fromNativeSeparators(to)) return true;
    // The same file under another spelling ("//a" is "/a"): removing the
    // target first would delete the source.
    const QString sourceFile = QFileInfo(q(source)).canonicalFilePath();
    // canonicalFilePath is empty for a missing file; without the first test, a missing source and
    // a missing target would pass as the same file.
    if (!sourceFile.isEmpty() && sourceFile == QFileInfo(to).canonicalFilePath()) return true;
    if (!QFile::exists(q(source))) return false;
    if (QFile::exists(to)) {
        // Keeping the existing target counts as success, so true does not prove that anything was
        // copied.
        if (!overwrite) return true;
        // QFile::copy refuses an existing target and makes no folders, so both are dealt with
        // before it runs.
        QFile::remove(to);
    }
    CreateFolder(target.Path('/'));
    return QFile::copy(q(source), to);
}

bool CQuarelFile::FileRename(const CQuarelString& oldPath, const CQuarelString& newPath) {
    CQuarelString old = oldPath;
    if (!FileExists(old)) return false;
    return QFile::rename(q(oldPath), q(newPath));
}

void CQuarelFile::RemoveDir(const CQuarelString& path, bool keepContents) {
    QDir dir(q(path));
    if (!dir.exists()) return;
    if (!keepContents) {
        // Hidden and System bring in dot files and broken links, which would otherwise stay and
        // make the final rmdir fail.
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden)) {
            const QString name = entry.fileName();
            // Removing fails for a real folder, which then falls through to the recursion. The
            // filter lets "." and ".." in, and recursing into them would climb out of the folder.
            if (dir.remove(name) || name == "." || name == "..") continue;
            // A link to a folder was removed above as the link itself.
            if (isRealFolder(entry)) RemoveDir(h(dir.path() + "/" + name), false);
        }
    }
    // rmdir takes only an empty folder, so with keepContents a folder that holds anything stays.
    QDir().rmdir(dir.path());
}

// Collects the whole tree first and deletes afterwards, so a refusal because of a file leaves
// everything in place. Links to folders count as files here.
bool CQuarelFile::DeleteDir(const CQuarelString& folder, bool onlyIfFreeOfFiles) {
    const QString top = QFileInfo(q(folder)).absoluteFilePath();
    QStringList files, folders{top};
    std::deque<QString> queue{top};
    while (!queue.empty()) {
        QDir dir(queue.front());
        queue.pop_front();
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files)) files << f.absoluteFilePath();
        for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!isRealFolder(d)) {
                files << d.absoluteFilePath();  // the link goes, its target stays
                continue;
            }
            folders << d.absoluteFilePath();
            queue.push_back(d.absoluteFilePath());
        }
        if (onlyIfFreeOfFiles && !files.isEmpty()) return false;
    }
    for (const QString& f : files) QFile::remove(f);
    // Parents were listed before their children, so going backwards empties each folder first:
    // top, a, b, a/c is removed as a/c, b, a. Index 0 is the top folder, kept for the last call,
    // whose result is returned.
    for (int i = folders.size() - 1; i >= 1; --i) QDir().rmdir(folders[i]);
    return QDir().rmdir(top);
}

bool CQuarelFile::DirectoryCopy(const CQuarelString& source, const CQuarelString& target) {
    QDir from(q(source));
    if (!from.exists()) return false;
    const QString to = q(target);
    QDir().mkpath(to);
    // QFile::copy does not overwrite, so files already in the target keep their contents and the
    // copy merges into it.
    for (const QString& f : from.entryList(QDir::Files)) QFile::copy(from.path() + "/" + f, to + "/" + f);
    for (const QFileInfo& d : from.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot))
        if (isRealFolder(d)) DirectoryCopy(h(from.path() + "/" + d.fileName()), h(to + "/" + d.fileName()));
    return true;
}

// Appends bare names without clearing the list. Links to folders are included, so code that
// descends must test for them.
void CQuarelFile::GetFoldersInDirectory(const CQuarelString& folder, std::vector<CQuarelString>& list) {
    for (const QString& d : QDir(q(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) list.push_back(h(d));
}

void CQuarelFile::GetFilesInDirectory(const CQuarelString& folder, std::vector<CQuarelString>& list,
                                      bool topLevelOnly) {
    QDir dir(q(folder));
    for (const QString& f : dir.entryList(QDir::Files)) list.push_back(h(f));
    if (topLevelOnly) return;
    std::vector<CQuarelString> folders;
    GetFoldersInDirectory(folder, folders);
    for (const CQuarelString& sub : folders) {
        if (!isRealFolder(QFileInfo(dir.path() + "/" + q(sub)))) continue;
        std::vector<CQuarelString> inside;
        GetFilesInDirectory(h(dir.path() + "/" + q(sub)), inside, false);
        // Results are relative to the folder first asked for: "b.txt" inside "sub" is listed as
        // "sub/b.txt", and each level of recursion puts its own folder name in front.
        for (const CQuarelString& f : inside) list.push_back(sub + CQuarelString(L"/") + f);
    }
}

CQuarelString CQuarelFile::AddExtensinoToFile(const CQuarelString& file, const CQuarelString& filter) {
    if (!file.Extension().IsEmpty()) return file;
    QString extension = q(filter.Extension());
    // Cuts at the earliest separator, so "png)" and "png *.jpg" both become "png"; with none, the
    // full length stays.
    int cut = extension.size();
    for (QChar c : {QChar(' '), QChar(')'), QChar(',')}) {
        int at = extension.indexOf(c);
        if (at >= 0 && at < cut) cut = at;
    }
    extension.truncate(cut);
    // The file's own extension is empty by now, so this only asks whether the filter gave one.
    // "shot" becomes "shot.png", or stays "shot".
    if (extension.compare(q(file.Extension()), Qt::CaseInsensitive) != 0) return file + h("." + extension);
    return file;
}

CQuarelString CQuarelFile::FixShortFileName(const CQuarelString& name, const CQuarelString& replacement) {
    QString out = q(name);
    // Slashes are replaced too, so pass a bare name and not a path: "a/b:c" with "_" gives
    // "a_b_c".
    for (QChar c : QString("*\\/:<>?\"|")) out.replace(c, q(replacement));
    return h(out).Trim();
}

bool CQuarelFile::IsDirectoryWritable(const CQuarelString& folder) {
    // Asking has a side effect: a missing folder is created. The probe file is deleted when it
    // goes out of scope.
    QDir().mkpath(q(folder));
    // An exclusive probe with a fresh name: never opens a file that is
    // already there.
    QTemporaryFile probe(q(folder) + "/QuarelTemp_XXXXXX.txt");
    return probe.open();
}

CQuarelString CQuarelFile::GetUserHomeDirectory() { return h(QDir::homePath()); }

}  // namespace Quarel
