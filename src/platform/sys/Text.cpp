#include "platform/sys/Text.h"

#include <QString>

std::wstring WideFromMultiByte(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdWString();
}

std::string MultiByteFromWide(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }
