// SPDX-License-Identifier: MIT
#include "editor/document/row_clipboard.h"

#include <QList>
#include <QStringList>

#include "core/key_codes.h"

namespace vpe::editor {

namespace {

constexpr char kRowHeader[] = "VELMORPE row 1";

}  // namespace

QByteArray EncodeRow(const RowSettings& row)
{
    return QByteArray(kRowHeader) + ' ' + QByteArray::number(EncodeFlags(row.flags)) + ' ' +
           QByteArray::number(row.key);
}

std::optional<RowSettings> DecodeRow(const QByteArray& bytes)
{
    const QByteArray header(kRowHeader);
    if (!bytes.startsWith(header + ' '))
        return std::nullopt;
    const QList<QByteArray> fields = bytes.mid(header.size() + 1).split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    bool flagsOk = false;
    bool keyOk = false;
    const uint flags = fields[0].toUInt(&flagsOk);
    const uint key = fields[1].toUInt(&keyOk);
    // Only what EncodeFlags gives, and a code the key table names.
    if (!flagsOk || !keyOk || flags > 15 || key > 255 || (key != 0 && KeyName(static_cast<int>(key)).empty()))
        return std::nullopt;
    return RowSettings{DecodeFlags(static_cast<std::uint8_t>(flags)), static_cast<std::uint8_t>(key)};
}

QString RowText(const RowSettings& row)
{
    QStringList parts;
    if (row.flags.ctrl)
        parts << QStringLiteral("Control");
    if (row.flags.shift)
        parts << QStringLiteral("Shift");
    if (row.flags.alt)
        parts << QStringLiteral("Alt");
    parts << QString::fromUtf8(KeyName(row.key).data(), static_cast<qsizetype>(KeyName(row.key).size()));
    return parts.join(QLatin1Char('+')) +
           (row.flags.repeat ? QStringLiteral(", repeats") : QStringLiteral(", does not repeat"));
}

}  // namespace vpe::editor
