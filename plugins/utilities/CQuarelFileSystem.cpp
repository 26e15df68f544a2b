// Outside applications and the desktop.
#include "CQuarelConvert.h"
#include "CQuarelFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Quarel {

namespace {

QString q(const CQuarelString& s) { return CQuarelConvert::CQuarelStringToQString(s); }
CQuarelString h(const QString& s) { return CQuarelConvert::QStringToCQuarelString(s); }

}  // namespace

bool CQuarelFile::GetFFMPEGExeName(CQuarelString& path) {
    path = h(QCoreApplication::applicationDirPath() + "/ffmpeg").ReplaceSlashWithSystemSlash();
    return QFileInfo::exists(q(path));
}

CQuarelString CQuarelFile::GetIndigoRenderer(bool realTime) {
    return GetIndigoRenderer(realTime, CQuarelString("/Applications"));
}

CQuarelString CQuarelFile::GetIndigoRenderer(bool realTime, const CQuarelString& applicationsFolder) {
    const QString app = q(applicationsFolder) + (realTime ? "/IndigoRT.app" : "/Indigo.app");
    if (!QFileInfo(app).isDir()) return CQuarelString();
    // The executable found, the renderer before its console.
    for (const char* exe : {"/Contents/MacOS/Indigo", "/Contents/MacOS/IndigoConsole"})
        if (QFileInfo(app + exe).isFile()) return h(app + exe);
    return CQuarelString();
}

bool CQuarelFile::OpenUrl(const CQuarelString& url) {
    // Web and mail links only: a file URL would start whatever program the
    // file names.
    const QUrl parsed(q(url), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    return QDesktopServices::openUrl(parsed);
}

}  // namespace Quarel
