// SPDX-License-Identifier: MIT
// Shows the key selection dialog on the current display and prints the answer; with
// "--hold N" it presses key N first, to look at the pressed caption.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "keydialog/form2.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    float selected = -3;
    Form2 dialog(selected, 15.0F);
    const QStringList args = QApplication::arguments();
    if (const auto hold = args.indexOf(QStringLiteral("--hold")); hold > 0 && hold + 1 < args.size()) {
        const int index = args[hold + 1].toInt();
        QTimer::singleShot(100, &dialog, [&dialog, index] {
            QPushButton* key = dialog.CKey(index);
            if (key == nullptr) {
                return;
            }
            const QPointF at = QRectF(key->rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, key->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(key, &press);
        });
    }
    dialog.exec();
    std::printf("SelectedKeyCode %g\n", static_cast<double>(selected));
    return 0;
}
