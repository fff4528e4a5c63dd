// Small text conversions the research workspace's pieces share.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <string_view>

namespace kh::app {

inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A stored timestamp as a date in the user's short local format ("" when it is not one).
inline QString localDateOf(const QString& iso) {
    const QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return when.isValid() ? QLocale().toString(when.toLocalTime().date(), QLocale::ShortFormat) : QString();
}

} // namespace kh::app
