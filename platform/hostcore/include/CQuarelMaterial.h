#pragma once
#include "CQuarelColor.h"
#include "CQuarelEntity.h"
#include "CQuarelString.h"

#include <map>
#include <memory>

namespace Quarel {

// A texture image file a material refers to: a file name, absolute or
// relative to the texture's folder.
class QUAREL_CORE_API CQuarelTexture {
public:
    explicit CQuarelTexture(const CQuarelString& file) : m_filename(file) {}
    CQuarelString FullFilename(bool /*resolved*/) const {
        if (m_folder.IsEmpty() || (!m_filename.IsEmpty() && m_filename.c_str()[0] == L'/')) return m_filename;
        return m_folder.CD(m_filename);
    }
    const CQuarelString& Filename() const { return m_filename; }
    void SetFilename(const CQuarelString& name) { m_filename = name; }
    const CQuarelString& Folder() const { return m_folder; }
    void SetFolder(const CQuarelString& folder) { m_folder = folder; }
    // The name the file had when the scene was made on another machine.
    const CQuarelString& RuntimeFilename() const { return m_runtimeFilename; }
    void SetRuntimeFilename(const CQuarelString& name) { m_runtimeFilename = name; }

private:
    CQuarelString m_filename, m_folder, m_runtimeFilename;
};

// What a material is made of; most kinds share colour, opacity and textures
// (CQuarelCommonBasicMaterial), some carry measured data instead.
class QUAREL_CORE_API CQuarelBasicMaterial {
public:
    virtual ~CQuarelBasicMaterial() = default;
};

// A material measured from a sample: no colours or textures of its own.
class QUAREL_CORE_API CQuarelMeasuredMaterial : public CQuarelBasicMaterial {};

// Colour, opacity and textures shared by the basic material kinds.
class QUAREL_CORE_API CQuarelCommonBasicMaterial : public CQuarelBasicMaterial {
public:
    void SetAlpha(double alpha) { m_alpha = alpha; }
    double Alpha(bool /*effective*/) const { return m_alpha; }
    virtual CQuarelColor Color() const = 0;
    void SetTexture(const CQuarelString& path, int type) { m_textures.insert_or_assign(type, CQuarelTexture(path)); }
    // The texture of the given type, or null.
    const CQuarelTexture* Texture(int type, bool /*resolved*/) const {
        auto it = m_textures.find(type);
        return it == m_textures.end() ? nullptr : &it->second;
    }

private:
    double m_alpha = 1.0;
    std::map<int, CQuarelTexture> m_textures;
};

class QUAREL_CORE_API CQuarelBasicGeneralMaterial : public CQuarelCommonBasicMaterial {
public:
    void SetDiffuse(double r, double g, double b, double a) { m_diffuse = CQuarelColor(r, g, b, a); }
    void SetAmbient(double r, double g, double b, double a) { m_ambient = CQuarelColor(r, g, b, a); }
    void SetEmission(double r, double g, double b, double a) { m_emission = CQuarelColor(r, g, b, a); }
    void SetSpecular(double r, double g, double b, double a) { m_specular = CQuarelColor(r, g, b, a); }
    CQuarelColor Diffuse() const { return m_diffuse; }
    CQuarelColor Ambient() const { return m_ambient; }
    CQuarelColor Emission() const { return m_emission; }
    CQuarelColor Specular() const { return m_specular; }
    CQuarelColor Color() const override { return m_diffuse; }

private:
    CQuarelColor m_diffuse{0.8, 0.8, 0.8, 1}, m_ambient{0, 0, 0, 1}, m_emission{0, 0, 0, 1}, m_specular{0, 0, 0, 1};
};

// A material of the document.
class QUAREL_CORE_API CQuarelMaterial : public CQuarelEntity {
public:
    static CQuarelMaterial* Create(CQuarelDocument* document);
    const CQuarelString& Name() const { return m_name; }
    void SetName(const CQuarelString& name) { m_name = name; }
    // The general view of the material, or null when it is of another kind.
    CQuarelBasicGeneralMaterial* BasicMaterialAsGeneralMaterial() {
        return dynamic_cast<CQuarelBasicGeneralMaterial*>(m_basic.get());
    }
    CQuarelBasicMaterial* BasicMaterial() { return m_basic.get(); }
    void SetBasicMaterial(std::unique_ptr<CQuarelBasicMaterial> basic) { m_basic = std::move(basic); }

private:
    CQuarelString m_name;
    std::unique_ptr<CQuarelBasicMaterial> m_basic = std::make_unique<CQuarelBasicGeneralMaterial>();
};

}  // namespace Quarel
