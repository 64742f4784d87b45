#pragma once
// Text between the module's UTF-8 strings and Qt's.

#include "platform/String.h"

#include <QString>

inline QString VXToQString(const CString& text)
{
    return QString::fromUtf8(text.GetString(), text.GetLength());
}

inline CString VXFromQString(const QString& text)
{
    return CString(text.toUtf8().toStdString());
}
