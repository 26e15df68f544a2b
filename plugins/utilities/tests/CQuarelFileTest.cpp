/*
 * Checks the static file, folder, font and link helpers of CQuarelFile against real files on disk.
 * The Files fixture gives each test a temporary folder of its own, and the small helpers above it
 * turn names in that folder into paths, write files and read them back. Links builds on Files and
 * adds symbolic links, one leading out of the tree and one leading back into it. The last test
 * needs no folder: it puts a recording object in place of the desktop's URL handlers and looks at
 * what arrives there.
 */
#include "CQuarelFile.h"
#include "CQuarelServices.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <string>

using namespace Quarel;

namespace {

CQuarelString S(const QString& s) { return CQuarelString(s.toUtf8().constData()); }
std::string str(const CQuarelString& s) { return s.Utf8(); }

// Creates the parent folders first, since QFile::open does not make them. The bytes reach the disk
// when f is destroyed on return, so a caller can read the file straight away.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// QTemporaryDir removes the folder and its contents with the fixture. p() only builds a path, so
// it also serves for files that must not exist.
struct Files : ::testing::Test {
    QTemporaryDir dir;
    QString p(const char* name) const { return dir.filePath(name); }
};

TEST_F(Files, TemporaryNames) {
    // The environment is shared by the whole process, so the variable is unset again further down.
    // EXPECT does not leave the test on failure, so that line is still reached.
    qputenv("QUAREL_TEMP_DIR", p("t").toUtf8());
    EXPECT_EQ(str(CQuarelFile::TheTempFolderName()), (p("t") + "/").toStdString());
    std::string plain = str(CQuarelFile::GetTempFullFileName(CQuarelString())),
                png = str(CQuarelFile::GetTempFullFileName(CQuarelString("png")));
    // The name part is 38 characters, the length of a UUID in braces: 32 digits, 4 hyphens and 2
    // braces. Without an extension the closing brace is the last character.
    EXPECT_EQ(plain.size(), p("t/").size() + 38u);
    EXPECT_EQ(plain.back(), '}');
    // The extension is passed without its dot, and the helper adds the dot.
    EXPECT_EQ(png.substr(png.size() - 5), "}.png");
    qputenv("QUAREL_TEMP_DIR", "");
    EXPECT_EQ(str(CQuarelFile::TheTempFolderName()), (QDir::tempPath() + "/").toStdString());
    qunsetenv("QUAREL_TEMP_DIR");
    // Parent a does not exist either, so the whole chain is made. The returned path ends in a
    // slash, ready for a file name to be appended.
    EXPECT_EQ(str(CQuarelFile::CreateFolder(S(p("a/b")))), (p("a/b") + "/").toStdString());
    EXPECT_TRUE(QDir(p("a/b")).exists());
}

TEST_F(Files, NameCleanUp) {
    EXPECT_EQ(str(CQuarelFile::FixFileNameSlashes("/a//b///c", false)), "/a/b/c");
    struct Case {
        const char *file, *filter, *want;
    } cases[] = {
        {"model", "*.png", "model.png"},
        {"model.obj", "*.png", "model.obj"},
        {"model", "Images (*.jpg)", "model.jpg"},
        {"dir.v2/model", "*.png", "dir.v2/model.png"},
    };
    // An extension is added only if the last path component has none: the dot in dir.v2 does not
    // count. The filter may be a bare pattern or one in parentheses after a label.
    for (const auto& c : cases) EXPECT_EQ(str(CQuarelFile::AddExtensinoToFile(c.file, c.filter)), c.want) << c.file;
    EXPECT_EQ(str(CQuarelFile::FixShortFileName(" a*b/c:d<e>f?g\"h|i\\j ", "_")), "a_b_c_d_e_f_g_h_i_j");
}

TEST_F(Files, CopyOntoItselfOrAnExistingTarget) {
    touch(p("a.txt"), "source");
    touch(p("b.txt"), "old");
    // The extra leading slash spells the same file differently, so comparing the two strings is
    // not enough to notice a copy onto itself.
    CQuarelString self = S(p("a.txt")), slashed = S("/" + p("a.txt")), target = S(p("b.txt"));
    EXPECT_TRUE(CQuarelFile::FileCopy(S(p("a.txt")), self, true));
    EXPECT_TRUE(CQuarelFile::FileCopy(S(p("a.txt")), slashed, true));
    // Opening the target for writing would empty the source before it was read; the content shows
    // that this did not happen.
    EXPECT_EQ(contents(p("a.txt")), "source");
    // With false an existing target is kept, yet the result is still true. True therefore does not
    // prove that the bytes were copied.
    EXPECT_TRUE(CQuarelFile::FileCopy(S(p("a.txt")), target, false));
    EXPECT_EQ(contents(p("b.txt")), "old");
    EXPECT_TRUE(CQuarelFile::FileCopy(S(p("a.txt")), target, true));
    EXPECT_EQ(contents(p("b.txt")), "source");
    // Neither new nor new/dir exists, so the copy has to create both.
    CQuarelString nested = S(p("new/dir/c.txt"));
    EXPECT_TRUE(CQuarelFile::FileCopy(S(p("a.txt")), nested, false));
    EXPECT_EQ(contents(p("new/dir/c.txt")), "source");
    CQuarelString none = S(p("x.txt"));
    EXPECT_FALSE(CQuarelFile::FileCopy(S(p("missing.txt")), none, true));
    EXPECT_TRUE(CQuarelFile::FileRename(S(p("b.txt")), S(p("d.txt"))));
    // The rename above has already moved b.txt away, so there is no source left.
    EXPECT_FALSE(CQuarelFile::FileRename(S(p("b.txt")), S(p("e.txt"))));
}

TEST_F(Files, DeleteDirOnlyWhenFreeOfFiles) {
    QDir().mkpath(p("full/a/b"));
    touch(p("full/a/b/file"));
    // With true, one file at any depth stops the deletion, and that file must survive the attempt.
    EXPECT_FALSE(CQuarelFile::DeleteDir(S(p("full")), true));
    EXPECT_TRUE(QFile::exists(p("full/a/b/file")));
    QDir().mkpath(p("empty/a/b"));
    QDir().mkpath(p("empty/c"));
    // Nested folders without files do not count as content, so the whole tree goes.
    EXPECT_TRUE(CQuarelFile::DeleteDir(S(p("empty")), true));
    EXPECT_FALSE(QDir(p("empty")).exists());
    EXPECT_TRUE(CQuarelFile::DeleteDir(S(p("full")), false));
    EXPECT_FALSE(QDir(p("full")).exists());
}

// A tree with a link to a folder outside it holding a sentinel, and a link
// back to its own top (a loop).
struct Links : Files {
    // QFile::link takes the target first and the link's name second. The touch calls come first
    // because they create the folders that hold the links.
    void SetUp() override {
        touch(p("outside/sentinel"));
        touch(p("tree/sub/file"));
        QFile::link(p("outside"), p("tree/out"));
        QFile::link(p("tree"), p("tree/sub/loop"));
    }
};

TEST_F(Links, WalksNeverFollowALinkToAFolder) {
    std::vector<CQuarelString> files;
    CQuarelFile::GetFilesInDirectory(S(p("tree")), files, false);
    // Following out would add the sentinel, and following loop would list the tree again. The one
    // result is relative to the folder searched.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(str(files[0]), "sub/file");

    EXPECT_TRUE(CQuarelFile::DirectoryCopy(S(p("tree")), S(p("copy"))));
    EXPECT_TRUE(QFile::exists(p("copy/sub/file")));
    // QFile::exists follows links, so this also fails if the copy contains a working link to the
    // outside folder.
    EXPECT_FALSE(QFile::exists(p("copy/out/sentinel")));

    EXPECT_TRUE(CQuarelFile::DeleteDir(S(p("copy")), false));
    CQuarelFile::RemoveDir(S(p("tree")), false);
    EXPECT_FALSE(QFileInfo::exists(p("tree")));
    // The sentinel has to outlive both deletions, which may remove the link but not what lies
    // behind it.
    EXPECT_TRUE(QFile::exists(p("outside/sentinel")));
}

TEST_F(Files, DeleteDirLeavesWhatALinkPointsAt) {
    touch(p("outside/sentinel"));
    QDir().mkpath(p("tree"));
    QFile::link(p("outside"), p("tree/out"));
    EXPECT_TRUE(CQuarelFile::DeleteDir(S(p("tree")), false));
    EXPECT_TRUE(QFile::exists(p("outside/sentinel")));
}

TEST_F(Files, WritableProbeLeavesNothing) {
    // The folder w has not been created beforehand and still counts as writable.
    EXPECT_TRUE(CQuarelFile::IsDirectoryWritable(S(p("w"))));
    EXPECT_TRUE(QDir(p("w")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    touch(p("plain"));
    // A path below a plain file cannot become a folder for any user, whereas permission bits would
    // not stop root.
    EXPECT_FALSE(CQuarelFile::IsDirectoryWritable(S(p("plain/below"))));
}

struct Generator : CQuarel3DTextGeometryGenerator {};

TEST_F(Files, FontFamiliesAndStyles) {
    // The names separate family and style by a space, a hyphen or parentheses, and one file is no
    // font at all.
    for (const char* f : {"Helvetica Bold Oblique.ttf", "Avenir-Regular.ttf", "Avenir Bold.ttf", "Times Italic.ttf",
                          "Optima (Light).ttf", "notes.txt"})
        touch(p("fonts/") + f);
    Generator generator;
    CQuarel3DTextGeometryGenerator::SetInstance(&generator);
    const CQuarelString folder = S(p("fonts"));
    CQuarelFile::FillSystemFonts(false, folder);
    CQuarelFont helvetica = CQuarelFile::GetFontByName("Helvetica", false);
    // Oblique counts as italic, so together with Bold the file fills the bold italic slot of the
    // family Helvetica.
    EXPECT_EQ(str(helvetica.m_boldItalicFile), p("fonts/Helvetica Bold Oblique.ttf").toStdString());
    CQuarelFont avenir = CQuarelFile::GetFontByName("Avenir", false);
    EXPECT_EQ(str(avenir.m_normalFile), p("fonts/Avenir-Regular.ttf").toStdString());
    EXPECT_EQ(str(CQuarelFile::GetFontByName("Times", false).m_italicFile), p("fonts/Times Italic.ttf").toStdString());
    EXPECT_EQ(str(CQuarelFile::GetFontByName("Optima", false).m_normalFile),
              p("fonts/Optima (Light).ttf").toStdString());
    // An unknown family gives a font with an empty name, which callers can test for.
    EXPECT_TRUE(CQuarelFile::GetFontByName("notes", false).Name().IsEmpty());
    // The style set on the font selects the file: bold leads to Avenir Bold.ttf, and clearing it
    // below leads back to the regular one.
    avenir.SetStyle(true, false);
    EXPECT_EQ(str(CQuarelFile::FontFullFileName(avenir, false, false, folder)),
              p("fonts/Avenir Bold.ttf").toStdString());
    avenir.SetStyle(false, false);
    EXPECT_EQ(str(CQuarelFile::FontFullFileName(avenir, false, false, folder)),
              p("fonts/Avenir-Regular.ttf").toStdString());
    EXPECT_EQ(str(CQuarelFile::FontFullFileName(CQuarelFont(), false, false, folder)),
              p("fonts/Avenir Bold.ttf").toStdString());  // no Arial: the first .ttf
    EXPECT_TRUE(CQuarelFile::GetArialUnicodeFontFilePath(folder).IsEmpty());
    touch(p("fonts/Arial Unicode.ttf"));
    // The new file is found without another FillSystemFonts call.
    EXPECT_EQ(str(CQuarelFile::GetArialUnicodeFontFilePath(folder)), p("fonts/Arial Unicode.ttf").toStdString());
    // The generator is a local variable, so it is unregistered before it goes out of scope.
    CQuarel3DTextGeometryGenerator::SetInstance(nullptr);
}

TEST_F(Files, IndigoRendererIsTheExecutableFound) {
    const CQuarelString apps = S(p("Applications"));
    EXPECT_TRUE(CQuarelFile::GetIndigoRenderer(false, apps).IsEmpty());
    touch(p("Applications/Indigo.app/Contents/MacOS/IndigoConsole"));
    EXPECT_EQ(str(CQuarelFile::GetIndigoRenderer(false, apps)),
              p("Applications/Indigo.app/Contents/MacOS/IndigoConsole").toStdString());
    // With both executables present this one is preferred to the console program found before.
    touch(p("Applications/Indigo.app/Contents/MacOS/Indigo"));
    EXPECT_EQ(str(CQuarelFile::GetIndigoRenderer(false, apps)),
              p("Applications/Indigo.app/Contents/MacOS/Indigo").toStdString());
    EXPECT_TRUE(CQuarelFile::GetIndigoRenderer(true, apps).IsEmpty());
}

}  // namespace

// setUrlHandler calls its receiver by method name, so the receiver must be a QObject with open as
// a slot. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(OpenUrl, WebAndMailOnly) {
    UrlRecorder recorder;
    // The file scheme is handled too, so a file URL let through by mistake would be recorded here
    // and would break the count of two.
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    EXPECT_TRUE(CQuarelFile::OpenUrl("http://example.org/a b"));
    EXPECT_TRUE(CQuarelFile::OpenUrl("mailto:someone@example.org"));
    EXPECT_FALSE(CQuarelFile::OpenUrl("file:///usr/bin/xterm"));
    // A bare path has no scheme and is refused like the file URL.
    EXPECT_FALSE(CQuarelFile::OpenUrl("/usr/bin/xterm"));
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0].scheme(), "http");
}

#include "CQuarelFileTest.moc"
