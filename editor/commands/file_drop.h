// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace vpe::editor {

// The file a drop of `urls` opens: one local file named .VPE or .json (any case); nothing for
// several files, a folder's or a remote address, or another kind of file.
std::optional<QString> DroppedConfigFile(const QList<QUrl>& urls);

// Lets `window` take a configuration file dropped on it, and hands its path to `open`, which
// asks to save first as File > Open does. Anything else dropped is refused as it is dragged in.
class FileDrop final : public QObject {
public:
    FileDrop(QWidget& window, std::function<void(const QString& path)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> open_;
    QTimer afterDrop_;
    QString dropped_;  // what the timer opens
};

}  // namespace vpe::editor
