// SPDX-License-Identifier: MIT
// The main window maximized on common screens at the scale factor ctest runs it with (1, 1.5, 2):
// every row's name and label, and every box's and key's caption, is whole where the window
// shows it, or cut with the whole text in its tooltip and accessible name.
#include <QAbstractButton>
#include <QCheckBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QtTest>

#include "core/config_image.h"
#include "editor/views/layout_rules.h"
#include "editor/widgets/key_button.h"
#include "editor/widgets/row_label.h"
#include "editor_fixture.h"
#include "ui/control_names.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Labels of the lengths cabinets use, and one at the 40-character limit.
const std::vector<std::pair<int, std::string>> kLabels{{0, "P1 Up"},
                                                       {5, "Coin 1"},
                                                       {11, "P2 Button 3"},
                                                       {20, "Player 2 Start"},
                                                       {vpe::kInputCount, "Spinner left"},
                                                       {vpe::kInputCount + 9, "Trackball click"},
                                                       {30, "Left cabinet light relay, upper panel 2"}};
constexpr std::size_t kLongestLabel = 6;

// Where `widget` lies in the client area's coordinates.
QRect InClient(const QWidget* widget, const QWidget* client)
{
    return {widget->mapTo(client, QPoint(0, 0)), widget->size()};
}

// Room the style leaves a box's or a button's caption.
int CaptionRoom(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool box = qobject_cast<const QCheckBox*>(button) != nullptr;
    return button->style()
        ->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button)
        .width();
}

}  // namespace

class ScaledWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void textsWhole_data();
    void textsWhole();
};

void ScaledWindowTest::textsWhole_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366 x 768") << QSize(1366, 768);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void ScaledWindowTest::textsWhole()
{
    QFETCH(QSize, screen);
    EditorFixture f;
    for (const auto& [entry, label] : kLabels)
        QVERIFY(!f.document.SetLabel(entry, label));
    f.document.SetOption(vpe::kRotary5OnAux, true);
    // A maximized window under a title bar of 30 screen pixels, in the pixels the window counts.
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    QVERIFY(f.Show(QSize(qFloor(screen.width() / scale), qFloor((screen.height() - 30) / scale))));
    const auto* client = f.window->findChild<const QWidget*>(QString::fromLatin1(vpe::names::kClient));
    const auto* scroll = f.window->findChild<const QScrollArea*>(QString::fromLatin1(vpe::names::kClientScroll));
    QVERIFY(client != nullptr && scroll != nullptr);
    QTRY_COMPARE(client->width(), std::max(client->minimumWidth(), scroll->viewport()->width()));
    // Whatever the window leaves out of view, the scroll bars bring in.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), client->width() - scroll->viewport()->width());

    for (int entry = 0; entry < vpe::kEntryCount; ++entry) {
        const GridRow& row = RowOf(*f.window, entry);
        const RowLabel* cell = row.label;
        const QString full = cell->FullText();
        const QRect at = InClient(cell, client);
        // Not under the client's edge, the AUX frame's or the key's.
        QVERIFY2(at.left() >= 0 && at.right() < client->width(), qPrintable(full));
        QVERIFY2(at.right() < InClient(row.key, client).left(), qPrintable(full));
        const QString shown =
            ShownRowLabel(cell->EntryName(), cell->UserLabel(), cell->fontMetrics(), cell->width() - 1);
        QVERIFY2(shown.startsWith(cell->EntryName()), qPrintable(full));
        if (shown != full) {
            QCOMPARE(cell->toolTip(), full);
            QVERIFY2(cell->accessibleName().contains(cell->UserLabel()), qPrintable(full));
        }
    }
    // Labels of everyday length are never cut; only the longest may be.
    for (std::size_t n = 0; n < kLabels.size(); ++n) {
        const RowLabel* cell = RowOf(*f.window, kLabels[n].first).label;
        if (n != kLongestLabel)
            QCOMPARE(ShownRowLabel(cell->EntryName(), cell->UserLabel(), cell->fontMetrics(), cell->width() - 1),
                     cell->FullText());
    }
    // Captions of boxes and keys, in the grids and in the options frame.
    for (const QAbstractButton* button : client->findChildren<const QAbstractButton*>()) {
        if (!button->isVisibleTo(client) || button->text().isEmpty())
            continue;
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= CaptionRoom(button),
                 qPrintable(button->objectName() + QStringLiteral(": ") + button->text()));
        QVERIFY2(InClient(button, client).right() < client->width(), qPrintable(button->objectName()));
    }
}

QTEST_MAIN(ScaledWindowTest)
#include "scaled_window_test.moc"
