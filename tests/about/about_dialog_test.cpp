// SPDX-License-Identifier: MIT
#include "about/about_dialog.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vpe;  // NOLINT(google-build-using-namespace)

namespace {

template <typename T>
T* Child(const AboutDialog& dialog, const char* name)
{
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Runs `step` once the modal loop of `dialog` is running, then returns exec()'s result.
int ExecWhile(AboutDialog& dialog, std::function<void()> step)
{
    QTimer::singleShot(0, &dialog, [&dialog, step = std::move(step)] {
        QVERIFY(QApplication::activeModalWidget() == &dialog);
        step();
    });
    return dialog.exec();
}

}  // namespace

class AboutDialogTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void window();
    void labels_data();
    void labels();
    void geometryAt96Dpi_data();
    void geometryAt96Dpi();
    void okIsFirstAndDefault();
    void closesThrough_data();
    void closesThrough();
};

void AboutDialogTest::initTestCase()
{
    AboutDialog probe;
    if (probe.logicalDpiX() != 96 || probe.logicalDpiY() != 96)
        QSKIP("pixel positions below are those of a 96 dpi screen");
}

void AboutDialogTest::window()
{
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("About VELMOR-PE Programmer"));
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint screenCentre = dialog.screen()->availableGeometry().center();
    // Placed before the window frame exists, so off by at most the frame's own margins.
    QVERIFY((dialog.frameGeometry().center() - screenCentre).manhattanLength() <= 6);
}

void AboutDialogTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("maker") << "Label1"
                           << "Orvane Electronics, Inc." << true;
    QTest::newRow("program") << "Label2"
                             << "VELMOR-PE Programmer" << true;
    QTest::newRow("version keeps its leading space") << "Label3"
                                                     << " Version 30790W" << true;
    QTest::newRow("notice") << "Label4"
                            << "Free software under the MIT licence." << false;
}

void AboutDialogTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    AboutDialog dialog;
    const auto* label = dialog.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().pointSizeF(), 8.25);
    // Whatever face stands in for the design font, the text must not be cut off.
    const QFontMetrics metrics(label->font(), label);
    QVERIFY2(metrics.horizontalAdvance(text) <= label->width(),
             qPrintable(QString("%1 px of text in %2 px").arg(metrics.horizontalAdvance(text)).arg(label->width())));
    QVERIFY(metrics.height() <= label->height());
}

void AboutDialogTest::geometryAt96Dpi_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // 15 twips to the pixel.
    QTest::newRow("logo") << "Picture1" << QRect(8, 8, 120, 120);
    QTest::newRow("maker") << "Label1" << QRect(136, 24, 177, 17);
    QTest::newRow("program") << "Label2" << QRect(136, 44, 185, 17);
    QTest::newRow("version") << "Label3" << QRect(136, 104, 185, 17);
    QTest::newRow("rule") << "Frame1" << QRect(8, 136, 337, 8);
    QTest::newRow("notice") << "Label4" << QRect(8, 176, 225, 17);
    QTest::newRow("ok") << "Command1" << QRect(256, 160, 81, 33);
}

void AboutDialogTest::geometryAt96Dpi()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    AboutDialog dialog;
    QCOMPARE(dialog.size(), QSize(354, 209));
    const auto* child = dialog.findChild<QWidget*>(name);
    QVERIFY(child != nullptr);
    QCOMPARE(child->geometry(), pixels);
}

void AboutDialogTest::okIsFirstAndDefault()
{
    AboutDialog dialog;
    auto* ok = Child<QPushButton>(dialog, "Command1");
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QString("OK"));
    QVERIFY(ok->isDefault());

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.focusWidget(), ok);
    // Tabbing stays on the only control that takes focus.
    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(dialog.focusWidget(), ok);
    // A screen reader hears the picture as the logo it is, not as an empty panel.
    QAccessibleInterface* logo = QAccessible::queryAccessibleInterface(Child<QWidget>(dialog, "Picture1"));
    QVERIFY(logo != nullptr);
    QCOMPARE(logo->text(QAccessible::Name), QStringLiteral("Orvane Electronics logo"));
}

void AboutDialogTest::closesThrough_data()
{
    QTest::addColumn<std::function<void(AboutDialog&)>>("close");
    QTest::addColumn<int>("result");
    QTest::newRow("OK clicked") << std::function<void(AboutDialog&)>([](AboutDialog& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "Command1"), Qt::LeftButton);
    }) << int(QDialog::Accepted);
    QTest::newRow("Enter pressed") << std::function<void(AboutDialog&)>([](AboutDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Return);
    }) << int(QDialog::Accepted);
    QTest::newRow("close box") << std::function<void(AboutDialog&)>([](AboutDialog& dialog) { dialog.close(); })
                               << int(QDialog::Rejected);
}

void AboutDialogTest::closesThrough()
{
    QFETCH(std::function<void(AboutDialog&)>, close);
    QFETCH(int, result);
    AboutDialog dialog;
    bool ran = false;
    QCOMPARE(ExecWhile(dialog,
                       [&] {
                           ran = true;
                           close(dialog);
                       }),
             result);
    QVERIFY(ran);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
