/*
 * Converts text by way of UCS-4, one wide character per code point, and colours by scaling between
 * 0 to 1 and Qt's 0 to 255.
 */
#include "CQuarelConvert.h"

#include "QuarelTruncate.h"

#include <QVector>

namespace Quarel {

CQuarelString CQuarelConvert::QStringToCQuarelString(QString text) {
    QVector<uint> ucs4 = text.toUcs4();
    std::wstring wide(ucs4.begin(), ucs4.end());
    return CQuarelString(wide.c_str());
}

QString CQuarelConvert::CQuarelStringToQString(CQuarelString text) {
    static_assert(sizeof(wchar_t) == sizeof(uint), "wide characters are UCS-4");
    // The length -1 tells Qt to read up to the terminating zero. The cast relies on the size
    // asserted above.
    return QString::fromUcs4(reinterpret_cast<const uint*>(text.c_str()), -1);
}

QColor CQuarelConvert::CQuarelColorToQColor(CQuarelColor color) {
    QColor out;
    out.setRgb(TruncateToInt(color.R() * 255.0), TruncateToInt(color.G() * 255.0), TruncateToInt(color.B() * 255.0),
               TruncateToInt(color.A() * 255.0));
    return out;
}

CQuarelColor CQuarelConvert::QColorToCQuarelColor(QColor color) {
    return CQuarelColor(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0, color.alpha() / 255.0);
}

}  // namespace Quarel
