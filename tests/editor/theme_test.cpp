// SPDX-License-Identifier: MIT
// The editor under the desktop's theme, light or dark: every control's edge stands out from the
// window behind it, measured on the pixels the window is drawn in.
#include <QCheckBox>
#include <QStyle>
#include <QLineEdit>
#include <QtTest>
#include <functional>

#include "editor_fixture.h"
#include "support/dark_palette.h"
#include "ui/contrast.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

using Pick = std::function<QWidget*(const QWidget& window)>;

// Most a pixel near the control's left edge, on its middle line, stands out from the window
// behind it: its edge, wherever within the first pixels the style draws it.
double LeftEdgeContrast(QWidget& control, const QColor& window)
{
    const QImage image = control.grab().toImage();
    const int y = image.height() / 2;
    double most = 1.0;
    for (int x = 0; x < std::min(4, image.width()); ++x)
        most = std::max(most, vpe::ContrastRatio(image.pixelColor(x, y), window));
    return most;
}

}  // namespace

Q_DECLARE_METATYPE(Pick)

class ThemeTest final : public QObject {
    Q_OBJECT
private slots:
    void controlEdgesStandOut_data();
    void controlEdgesStandOut();
};

void ThemeTest::controlEdgesStandOut_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<Pick>("pick");
    const std::vector<std::pair<const char*, Pick>> controls = {
        {"unticked row box", [](const QWidget& w) { return RowOf(w, 0).ctrl; }},
        {"ticked row box", [](const QWidget& w) { return RowOf(w, 0).repeat; }},
        {"unticked option box", [](const QWidget& w) { return WindowParts(w).reverseX; }},
        {"key button", [](const QWidget& w) { return RowOf(w, 3).key; }},
    };
    for (const auto& [name, pick] : controls) {
        QTest::addRow("dark, %s", name) << vpe::test::DarkPalette() << pick;
        QTest::addRow("light, %s", name) << QApplication::style()->standardPalette() << pick;
    }
}

void ThemeTest::controlEdgesStandOut()
{
    QFETCH(QPalette, palette);
    QFETCH(Pick, pick);
    const vpe::test::ScopedPalette theme(palette);
    EditorFixture f;
    RowOf(*f.window, 0).repeat->setChecked(true);
    RowOf(*f.window, 0).ctrl->setChecked(false);
    QVERIFY(f.Show(QSize(1366, 768)));
    QWidget* control = pick(*f.window);
    QVERIFY(control != nullptr && control->isVisible());
    const double ratio = LeftEdgeContrast(*control, palette.color(QPalette::Window));
    QVERIFY2(ratio >= vpe::kEdgeContrast, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
