#pragma once
// The program's texts are Windows-1252; Qt's controls hold Unicode. These convert between the two (through
// UTF-8), for every window: a text shown in a control, and a control's text stored back (characters without
// a Windows-1252 form become "?").
#include <QString>
#include <string>

#include "platform/cp1252.h"

namespace spiro::platform {

inline QString shown_text(const std::string& text_1252) {
    return QString::fromStdString(cp1252_to_utf8(text_1252));
}

inline std::string stored_text(const QString& text) {
    return utf8_to_cp1252(text.toStdString());
}

}  // namespace spiro::platform
