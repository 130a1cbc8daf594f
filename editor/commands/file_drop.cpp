// SPDX-License-Identifier: MIT
#include "editor/commands/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace vpe::editor {

std::optional<QString> DroppedConfigFile(const QList<QUrl>& urls)
{
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    const QString suffix = QFileInfo(path).suffix();
    const bool named = suffix.compare(QLatin1String("vpe"), Qt::CaseInsensitive) == 0 ||
                       suffix.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0;
    if (!named || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

FileDrop::FileDrop(QWidget& window, std::function<void(const QString& path)> open)
    : QObject(&window), open_(std::move(open))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // After the drop has ended: the save prompt must not hold the dragging program waiting.
    afterDrop_.setSingleShot(true);
    afterDrop_.setInterval(0);
    connect(&afterDrop_, &QTimer::timeout, this, [this] { open_(dropped_); });
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QMimeData* data = drag->mimeData();
        if (data != nullptr && data->hasUrls() && DroppedConfigFile(data->urls()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        const std::optional<QString> path = data != nullptr ? DroppedConfigFile(data->urls()) : std::nullopt;
        if (!path) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        dropped_ = *path;
        afterDrop_.start();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vpe::editor
