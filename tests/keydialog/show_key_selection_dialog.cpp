// SPDX-License-Identifier: MIT
// Shows the key selection dialog on the current display and prints the answer; with
// "--hold N" it presses key N first, to look at the pressed caption.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "keydialog/key_selection_dialog.h"

using namespace vpe;  // NOLINT(google-build-using-namespace)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KeySelectionDialog dialog;
    const QStringList args = QApplication::arguments();
    if (const auto hold = args.indexOf(QStringLiteral("--hold")); hold > 0 && hold + 1 < args.size()) {
        const int index = args[hold + 1].toInt();
        QTimer::singleShot(100, &dialog, [&dialog, index] {
            QPushButton* key = dialog.Key(index);
            if (key == nullptr) {
                return;
            }
            const QPointF at = QRectF(key->rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, key->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(key, &press);
        });
    }
    dialog.exec();
    std::printf("SelectedKey %d\n", dialog.SelectedKey().value_or(-1));
    return 0;
}
