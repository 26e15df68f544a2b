#pragma once
#include "CQuarelColor.h"
#include "CQuarelString.h"

#include <QColor>
#include <QString>

namespace Quarel {

// Conversions between the host core's string and colour types and Qt's.
class CQuarelConvert {
public:
    static CQuarelString QStringToCQuarelString(QString text);
    static QString CQuarelStringToQString(CQuarelString text);
    static QColor CQuarelColorToQColor(CQuarelColor color);
    static CQuarelColor QColorToCQuarelColor(QColor color);
};

}  // namespace Quarel
