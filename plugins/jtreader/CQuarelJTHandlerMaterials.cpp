// JT materials and texture images as host materials.
#include "CQuarelConvert.h"
#include "CQuarelJTHandler.h"
#include "QuarelImage.h"
#include "QuarelTruncate.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <string>

namespace Quarel {

// Makes the host material for a toolkit material the first time it is met and the current one each
// time. The lookup goes by the toolkit object's address, so two equal materials in the file become
// two host materials with the same name.
void CQuarelJTHandler::processColorMaterial(JtkMaterial* jtMaterial) {
    auto found = m_colorMaterials.find(jtMaterial);
    if (found != m_colorMaterials.end()) {
        makeCurrent(found->second, false);
        return;
    }
    CQuarelMaterial* material = CQuarelMaterial::Create(m_document);
    float diffuse[4], ambient[4], emission[4], specular[4];
    jtMaterial->getDiffuseColor(diffuse);
    jtMaterial->getAmbientColor(ambient);
    jtMaterial->getEmissionColor(emission);
    jtMaterial->getSpecularColor(specular);
    std::string name = "RGBA:";
    for (int i = 0; i < 4; ++i) {
        // The fraction is cut off, not rounded: a diffuse of 0.5, 0.25, 1, 1 is named
        // "RGBA:127,63,255,255".
        const float scaled = diffuse[i] * 255.0f;
        name += std::to_string(TruncateToInt(scaled)) + (i < 3 ? "," : "");
    }
    CQuarelBasicGeneralMaterial* basic = material->BasicMaterialAsGeneralMaterial();
    // The colours all get an alpha of 1.0, and the transparency is set once, through SetAlpha,
    // from the diffuse colour's fourth value.
    basic->SetDiffuse(diffuse[0], diffuse[1], diffuse[2], 1.0);
    basic->SetAlpha(diffuse[3]);
    basic->SetAmbient(ambient[0], ambient[1], ambient[2], 1.0);
    basic->SetEmission(emission[0], emission[1], emission[2], 1.0);
    basic->SetSpecular(specular[0], specular[1], specular[2], 1.0);
    material->SetName(CQuarelString(name.c_str()));
    makeCurrent(material, true);
    m_colorMaterials[jtMaterial] = material;
}

// Checks the image, writes it as a file and makes a material that points at it. Each early return
// leaves the current material as it was, and since such an image is not remembered, it is tried
// again when the next shape uses it.
void CQuarelJTHandler::processTexMaterial(JtkTexImage* texImage) {
    auto found = m_textureMaterials.find(texImage);
    if (found != m_textureMaterials.end()) {
        makeCurrent(found->second, false);
        return;
    }
    JtkTexImageDescription* description = JtkEntityFactory::createTexImageDescription();
    if (!description) return;
    // The reference is taken at once and handed to the holder, so that each of the returns below
    // gives it back.
    description->ref();
    std::unique_ptr<JtkTexImageDescription, void (*)(JtkTexImageDescription*)> hold(
        description, [](JtkTexImageDescription* d) { d->unref(); });
    texImage->fillDescription(description);
    if (description->numImages() != 1) return;
    const unsigned char* pixels = description->getPixels(0);
    int dimensions, height, width, depth;
    description->getSize(dimensions, height, width, depth);
    const int format = description->getPixelFormat();
    if (dimensions != 2 || description->getPixelDataType() != JtkPIXEL_UNSIGNED_BYTE ||
        (format != JtkPIXEL_RGB && format != JtkPIXEL_RGBA && format != JtkPIXEL_LUMINANCE &&
         format != JtkPIXEL_LUMINANCE_ALPHA))
        return;
    // The pixels must cover the size they claim, or writing them would read
    // past the buffer.
    const int bytesPerPixel = JtkBytesPerPixel(JtkPIXEL_UNSIGNED_BYTE, format);
    // Negative sizes are ruled out first, since the cast would turn them into huge ones; the
    // product is taken in size_t so that it does not overflow an int. An RGBA image of 2 by 2
    // needs 16 bytes, and a larger buffer is accepted.
    if (height < 0 || width < 0 ||
        description->getPixelsSize(0) < static_cast<size_t>(height) * static_cast<size_t>(width) * bytesPerPixel)
        return;

    std::string number;
    CQuarelString path;
    // Asked for only after the checks, so a refused image uses up no number.
    textureFile(number, path);
    if (format == JtkPIXEL_RGBA || format == JtkPIXEL_RGB) {
        QuarelImage::createImage(pixels, height, width, path, QuarelImage::PixelDataTypeUnsignedByte,
                                 format == JtkPIXEL_RGBA ? QuarelImage::PixelFormatRGBA : QuarelImage::PixelFormatRGB);
        // No material points at a file that is not there.
        if (!QFileInfo::exists(CQuarelConvert::CQuarelStringToQString(path))) {
            m_warnings.push_back("cannot write the texture " + path.Utf8() + ": its shapes keep their material");
            return;
        }
    }
    CQuarelMaterial* material = CQuarelMaterial::Create(m_document);
    material->SetName(CQuarelString(("TextureMaterial" + number).c_str()));
    material->BasicMaterialAsGeneralMaterial()->SetTexture(path, 0);
    m_textureMaterials[texImage] = material;
    makeCurrent(material, true);
}

// Gives back the number and the path together, so that the material's name and its file carry the
// same number.
void CQuarelJTHandler::textureFile(std::string& number, CQuarelString& path) {
    // Numbers texture materials and files across every import of the
    // process, skipping numbers whose file exists: nothing is overwritten.
    static int idx = 0;
    const QString folder = CQuarelConvert::CQuarelStringToQString(m_textureOutputDirectory);
    if (!m_textureFolderReady && !folder.isEmpty()) {
        // Set before the attempt and whatever its outcome, so a folder that cannot be made is
        // tried, and warned about, once and not for each texture.
        m_textureFolderReady = true;
        if (!QDir().mkpath(folder))
            m_warnings.push_back("cannot make the texture folder " + m_textureOutputDirectory.Utf8() +
                                 ": textures are not written");
    }
    // The search goes on from the last number used. With idx at 0 and the files 0.png and 1.png
    // present it stops at 2.
    for (;; ++idx) {
        number = std::to_string(idx);
        // Without a texture directory the file goes to the working folder,
        // not to "/N.png" at the file system's root.
        path = m_textureOutputDirectory.IsEmpty()
                   ? CQuarelString((number + ".png").c_str())
                   : m_textureOutputDirectory + CQuarelString(("/" + number + ".png").c_str());
        if (!QFileInfo::exists(CQuarelConvert::CQuarelStringToQString(path))) break;
    }
    // Leaving the loop by break skips its own step. Without this one a number whose file could not
    // be written would be given to the next texture as well.
    ++idx;
}

}  // namespace Quarel
