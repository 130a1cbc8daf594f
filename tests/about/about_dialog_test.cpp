// SPDX-License-Identifier: MIT
#include "about/about_dialog.h"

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
T* Child(const AboutDialog& form, const char* name)
{
    return form.findChild<T*>(QString::fromLatin1(name));
}

// Runs `step` once the modal loop of `form` is running, then returns exec()'s result.
int ExecWhile(AboutDialog& form, std::function<void()> step)
{
    QTimer::singleShot(0, &form, [&form, step = std::move(step)] {
        QVERIFY(QApplication::activeModalWidget() == &form);
        step();
    });
    return form.exec();
}

} // namespace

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
    AboutDialog form;
    QCOMPARE(form.windowTitle(), QString("About VELMOR-PE Programmer"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // Placed before the window frame exists, so off by at most the frame's own margins.
    QVERIFY((form.frameGeometry().center() - screenCentre).manhattanLength() <= 6);
}

void AboutDialogTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("maker") << "Label1" << "Orvane Electronics, Inc." << true;
    QTest::newRow("program") << "Label2" << "VELMOR-PE Programmer" << true;
    QTest::newRow("version keeps its leading space") << "Label3" << " Version 30790W" << true;
    QTest::newRow("notice") << "Label4" << "Free software under the MIT licence." << false;
}

void AboutDialogTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    AboutDialog form;
    const auto* label = form.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().pointSizeF(), 8.25);
    // Whatever face stands in for the design font, the text must not be cut off.
    const QFontMetrics metrics(label->font(), label);
    QVERIFY2(metrics.horizontalAdvance(text) <= label->width(),
             qPrintable(QString("%1 px of text in %2 px").arg(metrics.horizontalAdvance(text))
                            .arg(label->width())));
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
    AboutDialog form;
    QCOMPARE(form.size(), QSize(354, 209));
    const auto* child = form.findChild<QWidget*>(name);
    QVERIFY(child != nullptr);
    QCOMPARE(child->geometry(), pixels);
}

void AboutDialogTest::okIsFirstAndDefault()
{
    AboutDialog form;
    auto* ok = Child<QPushButton>(form, "Command1");
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QString("OK"));
    QVERIFY(ok->isDefault());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.focusWidget(), ok);
    // Tabbing stays on the only control that takes focus.
    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), ok);
}

void AboutDialogTest::closesThrough_data()
{
    QTest::addColumn<std::function<void(AboutDialog&)>>("close");
    QTest::addColumn<int>("result");
    QTest::newRow("OK clicked") << std::function<void(AboutDialog&)>([](AboutDialog& form) {
        QTest::mouseClick(Child<QPushButton>(form, "Command1"), Qt::LeftButton);
    }) << int(QDialog::Accepted);
    QTest::newRow("Enter pressed") << std::function<void(AboutDialog&)>([](AboutDialog& form) {
        QTest::keyClick(&form, Qt::Key_Return);
    }) << int(QDialog::Accepted);
    QTest::newRow("close box") << std::function<void(AboutDialog&)>([](AboutDialog& form) { form.close(); })
                               << int(QDialog::Rejected);
}

void AboutDialogTest::closesThrough()
{
    QFETCH(std::function<void(AboutDialog&)>, close);
    QFETCH(int, result);
    AboutDialog form;
    bool ran = false;
    QCOMPARE(ExecWhile(form, [&] {
                 ran = true;
                 close(form);
             }),
             result);
    QVERIFY(ran);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
