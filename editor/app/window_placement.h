// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

namespace vpe::editor {

class EditorSettings;

// Keeps the window's place, size and maximized state in the settings whenever it goes off
// screen, so that the next run can bring it back as it was.
class WindowPlacement final : public QObject {
    Q_OBJECT
public:
    WindowPlacement(QWidget& window, EditorSettings& settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    EditorSettings& settings_;
};

// Brings `window` back as the settings remember it; false when they remember nothing usable.
bool RestoreWindowPlacement(QWidget& window, const EditorSettings& settings);

}  // namespace vpe::editor
