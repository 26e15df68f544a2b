// High-dynamic-range conversion and panorama metadata through FreeImage.
#include "CQuarelConvert.h"
#include "CQuarelFile.h"
#include "QuarelImage.h"

#include <FreeImage.h>

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace Quarel {

namespace {

// Tone-maps HDR and OpenEXR files to PNG and writes panorama metadata into PNG or JPEG files. Both
// jobs read the file through loadBitmap and hold the result in a Bitmap, which unloads it on every
// return path. Failure is reported by an empty path or by false.
QString q(const CQuarelString& s) { return CQuarelConvert::CQuarelStringToQString(s); }

// Loads from the file's bytes in memory: FreeImage's own file reader can
// loop on a cut OpenEXR file, its memory reader stops at the end.
FIBITMAP* loadBitmap(FREE_IMAGE_FORMAT format, const CQuarelString& path) {
    QFile file(q(path));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray bytes = file.readAll();
    // The memory stream refers to the bytes without copying them, so the array must outlive the
    // load. The bitmap has its own storage and survives the closing of the stream.
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    if (!memory) return nullptr;
    FIBITMAP* bitmap = FreeImage_LoadFromMemory(format, memory, 0);
    FreeImage_CloseMemory(memory);
    return bitmap;
}

// unique_ptr calls this for non-null pointers only, so a failed load needs no special case.
struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

}  // namespace

// Returns the path written, which can differ from the target as its extension is replaced by .png,
// or an empty path on failure.
CQuarelString QuarelImage::ConvertHdrToPng(const CQuarelString& source, const CQuarelString& target) {
    const QString extension = q(source.Extension()).toLower();
    if (extension != "hdr" && extension != "exr") return CQuarelString();
    // An empty target gets a name of its own, so that two conversions never
    // write over each other.
    CQuarelString out = target.IsEmpty() ? CQuarelFile::GetTempFullFileName(CQuarelString("png"))
                                         : target.RemoveExt() + CQuarelString(".png");
    out = out.ReplaceSlashWithSystemSlash();
    Bitmap hdr(loadBitmap(extension == "exr" ? FIF_EXR : FIF_HDR, source.ReplaceSlashWithSystemSlash()));
    if (!hdr) return CQuarelString();
    // Mirrors the bitmap left to right in place, before the tone mapping makes a new one from it.
    FreeImage_FlipHorizontal(hdr.get());
    // Tone mapping turns floating-point pixels into 8-bit channels that a PNG can hold. Two zeros
    // select the operator's default settings.
    Bitmap mapped(FreeImage_ToneMapping(hdr.get(), FITMO_DRAGO03, 0, 0));
    if (!mapped || !FreeImage_Save(FIF_PNG, mapped.get(), static_cast<const char*>(out), 0)) return CQuarelString();
    return out;
}

bool QuarelImage::SaveQImageWithXMPMetaData(const CQuarelString& file, int width, int height,
                                            const CQuarelString& format) {
    const QString word = q(format).toLower();
    if (word != "png" && word != "jpeg" && word != "jpg") return false;
    // The word picks both the reader and the writer, so it must match what the file really
    // contains.
    const FREE_IMAGE_FORMAT fif = word == "png" ? FIF_PNG : FIF_JPEG;
    Bitmap bitmap(loadBitmap(fif, file));
    if (!bitmap) return false;

    char packet[4096];
    // Width and height are written as given, not checked against the bitmap. The cropped and full
    // sizes are equal and the offsets are 0, which declares a complete panorama.
    const int length =
        std::snprintf(packet, sizeof packet,
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 5.1.0-jc003\">"
                      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                      "<rdf:Description rdf:about=\"\" xmlns:GPano=\"http://ns.google.com/photos/1.0/panorama/\">"
                      "<GPano:UsePanoramaViewer>True</GPano:UsePanoramaViewer>"
                      "<GPano:CaptureSoftware>Quarel Arvento</GPano:CaptureSoftware>"
                      "<GPano:StitchingSoftware>Quarel Arvento</GPano:StitchingSoftware>"
                      "<GPano:ProjectionType>equirectangular</GPano:ProjectionType>"
                      "<GPano:CroppedAreaLeftPixels>0</GPano:CroppedAreaLeftPixels>"
                      "<GPano:CroppedAreaTopPixels>0</GPano:CroppedAreaTopPixels>"
                      "<GPano:CroppedAreaImageWidthPixels>%d</GPano:CroppedAreaImageWidthPixels>"
                      "<GPano:CroppedAreaImageHeightPixels>%d</GPano:CroppedAreaImageHeightPixels>"
                      "<GPano:FullPanoWidthPixels>%d</GPano:FullPanoWidthPixels>"
                      "<GPano:FullPanoHeightPixels>%d</GPano:FullPanoHeightPixels>"
                      "</rdf:Description></rdf:RDF></x:xmpmeta>",
                      width, height, width, height);
    // snprintf returns the length the full text would need, so this also rejects a packet that was
    // cut short.
    if (length < 0 || length >= int(sizeof packet)) return false;

    FITAG* tag = FreeImage_CreateTag();
    if (!tag) return false;
    FreeImage_SetTagKey(tag, "XMLPacket");
    FreeImage_SetTagType(tag, FIDT_ASCII);
    // The length includes the closing null. Type, length and count are set before the value
    // because FreeImage uses them when it copies the packet.
    FreeImage_SetTagLength(tag, DWORD(length + 1));
    FreeImage_SetTagCount(tag, DWORD(length + 1));
    FreeImage_SetTagValue(tag, packet);
    FreeImage_SetMetadata(FIMD_XMP, bitmap.get(), FreeImage_GetTagKey(tag), tag);
    // FreeImage_SetMetadata stores a clone, so this tag still has to be deleted here.
    FreeImage_DeleteTag(tag);

    // Written beside the file and renamed over it: a failed save leaves the
    // original whole.
    QTemporaryFile staged(q(file) + ".XXXXXX");
    if (!staged.open()) return false;
    const QByteArray stagedPath = staged.fileName().toUtf8();
    // Closing lets FreeImage open the file by name; the temporary file stays on disk until staged
    // is destroyed.
    staged.close();
    if (!FreeImage_Save(fif, bitmap.get(), stagedPath.constData(), 0)) return false;
    if (std::rename(stagedPath.constData(), static_cast<const char*>(file)) != 0) return false;
    // Turned off only after the rename, so that each earlier return still removes the temporary
    // file.
    staged.setAutoRemove(false);
    return true;
}

}  // namespace Quarel
