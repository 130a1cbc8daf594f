// SPDX-License-Identifier: MIT
#include "editor/document/editor_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace vpe::editor {

namespace {

const QString kRecentKey = QStringLiteral("Files/Recent");
const QString kFolderKey = QStringLiteral("Files/LastFolder");
const QString kGeometryKey = QStringLiteral("Window/Geometry");

}  // namespace

QString DefaultSettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane Electronics"),
                     QStringLiteral("VELMORPE"))
        .fileName();
}

EditorSettings::EditorSettings(QString file, QObject* parent) : QObject(parent), file_(std::move(file))
{
    if (file_.isEmpty())
        return;
    const QSettings stored(file_, QSettings::IniFormat);
    // A damaged file reads as whatever Qt could make of it; a wrong type as nothing.
    recent_ = RecentFiles(stored.value(kRecentKey).toStringList());
    lastFolder_ = stored.value(kFolderKey).toString();
    geometry_ = stored.value(kGeometryKey).toByteArray();
}

void EditorSettings::UseFile(const QString& path)
{
    recent_.Add(path);
    lastFolder_ = QFileInfo(path).absolutePath();
    Store();
    emit recentChanged();
}

void EditorSettings::ForgetFile(const QString& path)
{
    recent_.Remove(path);
    Store();
    emit recentChanged();
}

void EditorSettings::SetWindowGeometry(const QByteArray& geometry)
{
    geometry_ = geometry;
    Store();
}

void EditorSettings::Store() const
{
    if (file_.isEmpty())
        return;
    QSettings stored(file_, QSettings::IniFormat);
    stored.setValue(kRecentKey, recent_.Paths());
    stored.setValue(kFolderKey, lastFolder_);
    stored.setValue(kGeometryKey, geometry_);
    // A settings file that cannot be written costs only what it would have remembered.
    stored.sync();
}

}  // namespace vpe::editor
