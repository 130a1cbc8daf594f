// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "editor/document/recent_files.h"

namespace vpe::editor {

// Where the editor keeps what it remembers between runs: the platform's place for the
// user's settings (under XDG_CONFIG_HOME on Linux).
QString DefaultSettingsFile();

// What the editor remembers between runs: the recent files, the folder last used for a
// configuration file and the window's place and size. Kept in `file` (an INI file) when one is
// given, otherwise only while the editor runs. A file that cannot be read counts as empty and
// one that cannot be written is left as it is: either way the editor goes on.
class EditorSettings final : public QObject {
    Q_OBJECT
public:
    explicit EditorSettings(QString file = {}, QObject* parent = nullptr);

    const RecentFiles& Recent() const { return recent_; }
    // A file was opened or saved: it heads the recent files, and its folder is the last used.
    void UseFile(const QString& path);
    void ForgetFile(const QString& path);
    // The folder last used for a configuration file; empty before the first.
    QString LastFolder() const { return lastFolder_; }

    // As QWidget::saveGeometry gives it; empty before the first close.
    QByteArray WindowGeometry() const { return geometry_; }
    void SetWindowGeometry(const QByteArray& geometry);

signals:
    void recentChanged();

private:
    void Store() const;

    QString file_;
    RecentFiles recent_;
    QString lastFolder_;
    QByteArray geometry_;
};

}  // namespace vpe::editor
