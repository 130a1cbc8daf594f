// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;

namespace vpe::editor {

class MainWindow;

// Test Inputs: while it has the keyboard, every key press and left, middle or right mouse
// button press on it is matched against the main window's document as it is at that moment.
// It shows the last press in large text, highlights the matching rows in the main window and
// keeps the last presses, newest first. Every key is a key to test here, Escape, Tab and Enter
// included: the window closes by its close button only.
class InputTesterWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHistoryLength = 50;

    explicit InputTesterWindow(MainWindow& window);

    QString LastText() const;
    // Newest first.
    QStringList History() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TestKey(const QKeyEvent& event);
    void TestButton(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void TestKeyCode(int keyCode, Qt::KeyboardModifiers modifiers);
    void Report(const QString& text, const std::vector<int>& entries);

    MainWindow& window_;
    QLabel* last_ = nullptr;
    QListWidget* history_ = nullptr;
};

// The tester of `window`, made on first use, brought to the front with the keyboard.
InputTesterWindow* ShowInputTester(MainWindow& window);

}  // namespace vpe::editor
