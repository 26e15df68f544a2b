/*
 * Defines the reference-counted objects that carry a part's placement, surface look, textures and
 * property values. Their constructors are private with JtkEntityFactory as a friend, so other code
 * gets them from the factory. Data passes by copy through arrays or description objects that the
 * caller provides, so later changes to the caller's buffer do not reach the object. A texture goes
 * in two steps: fill a JtkTexImageDescription, then give it to a JtkTexImage.
 */
#pragma once
#include "JtkEntity.h"

#include <vector>

// Lets transforms, materials and textures be handled through one type, with typeID telling them
// apart. Image descriptions and properties derive from JtkRefCounted directly and so are not
// attributes.
class JTK_API JtkAttrib : public JtkRefCounted {};

class JTK_API JtkTransform : public JtkAttrib {
public:
    int typeID() const override { return JtkTRANSFORM; }
    // The caller supplies room for all 16 elements; the array size in the signature is not
    // enforced by the language.
    void getTElements(double elements[16]) const;
    void setTElements(const double elements[16]);

private:
    friend class JtkEntityFactory;
    JtkTransform();
    double m_elements[16];
};

class JTK_API JtkMaterial : public JtkAttrib {
public:
    int typeID() const override { return JtkMATERIAL; }
    // The getters write four floats into the caller's array, which must have room for them.
    void getAmbientColor(float rgba[4]) const { copy(m_ambient, rgba); }
    void getDiffuseColor(float rgba[4]) const { copy(m_diffuse, rgba); }
    void getSpecularColor(float rgba[4]) const { copy(m_specular, rgba); }
    void getEmissionColor(float rgba[4]) const { copy(m_emission, rgba); }
    float getShininess() const { return m_shininess; }
    void setAmbientColor(const float rgba[4]) { copy(rgba, m_ambient); }
    void setDiffuseColor(const float rgba[4]) { copy(rgba, m_diffuse); }
    void setSpecularColor(const float rgba[4]) { copy(rgba, m_specular); }
    void setEmissionColor(const float rgba[4]) { copy(rgba, m_emission); }
    void setShininess(float s) { m_shininess = s; }

private:
    friend class JtkEntityFactory;
    JtkMaterial() = default;
    // Serves both directions: getters pass the member first and setters pass it second, so
    // swapping the arguments would reverse the copy.
    static void copy(const float* from, float* to) {
        for (int i = 0; i < 4; ++i) to[i] = from[i];
    }
    // A new material is opaque, with a light grey diffuse colour and black for the rest.
    float m_ambient[4] = {0, 0, 0, 1}, m_diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, m_specular[4] = {0, 0, 0, 1},
          m_emission[4] = {0, 0, 0, 1};
    float m_shininess = 0;
};

// Pixel data types and formats of image descriptions.
enum JtkPixelDataType { JtkPIXEL_UNSIGNED_BYTE = 3, JtkPIXEL_UNSIGNED_SHORT = 5, JtkPIXEL_FLOAT = 7 };
// The values are fixed and have gaps, so they cannot serve as positions in a compact table.
enum JtkPixelFormat { JtkPIXEL_RGB = 1, JtkPIXEL_RGBA = 2, JtkPIXEL_LUMINANCE = 11, JtkPIXEL_LUMINANCE_ALPHA = 12 };

// Bytes per pixel of a data type and format; 0 when either is unknown.
JTK_API int JtkBytesPerPixel(int pixelDataType, int pixelFormat);

// Describes the images of a texture. Pixels are copied in, row by row,
// bottom row first.
class JTK_API JtkTexImageDescription : public JtkRefCounted {
public:
    int typeID() const override { return JtkTEXIMAGE_DESCRIPTION; }
    int numImages() const { return static_cast<int>(m_images.size()); }
    const unsigned char* getPixels(int image) const;
    size_t getPixelsSize(int image) const;
    // Height comes before width, here and in setSize. All four are ints, so the compiler will not
    // notice a swap.
    void getSize(int& dimensions, int& height, int& width, int& depth) const;
    int getPixelDataType() const { return m_pixelDataType; }
    int getPixelFormat() const { return m_pixelFormat; }

    void setSize(int dimensions, int height, int width, int depth);
    void setPixelType(int pixelDataType, int pixelFormat);
    // Images below the new count keep their pixels, added ones start empty, and those past it are
    // dropped. A negative count is taken as 0.
    void setImageCount(int count) { m_images.resize(count < 0 ? 0 : count); }
    // Copies `size` bytes into image `image`.
    void setPixels(int image, const unsigned char* pixels, size_t size);
    void copyFrom(const JtkTexImageDescription& other);

private:
    friend class JtkEntityFactory;
    JtkTexImageDescription() = default;
    int m_dimensions = 0, m_height = 0, m_width = 0, m_depth = 0;
    // Zero is not a value of either enum, so the pixel type of a new description is unknown until
    // setPixelType is called.
    int m_pixelDataType = 0, m_pixelFormat = 0;
    // Each image has its own buffer, so sizes may differ from one image to the next.
    std::vector<std::vector<unsigned char>> m_images;
};

class JTK_API JtkTexImage : public JtkAttrib {
public:
    int typeID() const override { return JtkTEXIMAGE; }
    // Fills `description` with a copy of this texture's description.
    void fillDescription(JtkTexImageDescription* description) const;
    // Takes a copy of `description`.
    void setDescription(const JtkTexImageDescription* description);
    void setTextureSetting(int setting) { m_setting = setting; }
    int textureSetting() const { return m_setting; }
    // The kind is given to the constructor and has no setter, unlike the texture setting. typeID
    // is the same for all kinds.
    int textureKind() const { return m_kind; }

private:
    friend class JtkEntityFactory;
    explicit JtkTexImage(int kind);
    ~JtkTexImage() override;
    int m_kind;
    int m_setting = 0;
    // Reached from outside only by copy, through fillDescription and setDescription.
    JtkTexImageDescription* m_description;
};

// A value of a node's property: 0 string, 1 integer, 2 float, 3 date.
class JTK_API JtkProperty : public JtkRefCounted {
public:
    enum { STRING = 0, INTEGER = 1, FLOAT = 2, DATE = 3 };
    int typeID() const override { return JtkPROPERTY; }
    // Tells which getter to read. The getters neither check the type nor convert, so getInt on a
    // FLOAT property returns the integer member, not a rounded float.
    int valueType() const { return m_type; }
    const JtkString& getString() const { return m_text; }
    int getInt() const { return m_int; }
    float getFloat() const { return m_float; }
    // Writes six shorts, so the caller's array must hold that many.
    void getDate(short date[6]) const {
        for (int i = 0; i < 6; ++i) date[i] = m_date[i];
    }

private:
    friend class JtkEntityFactory;
    JtkProperty() = default;
    // A property starts out as a string, with its number and date members at zero.
    int m_type = STRING;
    JtkString m_text;
    int m_int = 0;
    float m_float = 0;
    short m_date[6] = {};
};
