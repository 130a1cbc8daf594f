// SPDX-License-Identifier: MIT
#include "editor/widgets/readable_style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <cmath>
#include <optional>

#include "ui/contrast.h"

namespace vpe::editor {

namespace {

enum class Edge { Box, Round, Rounded };

std::optional<Edge> EdgeOf(QStyle::PrimitiveElement element)
{
    switch (element) {
    case QStyle::PE_IndicatorCheckBox:
        return Edge::Box;
    case QStyle::PE_IndicatorRadioButton:
        return Edge::Round;
    case QStyle::PE_PanelButtonCommand:
    case QStyle::PE_FrameLineEdit:
    case QStyle::PE_FrameGroupBox:
        return Edge::Rounded;
    default:
        return std::nullopt;
    }
}

// What is inside the edge: the field of a box or an entry, the face of a button.
QColor InsideOf(QStyle::PrimitiveElement element, const QPalette& palette)
{
    if (element == QStyle::PE_PanelButtonCommand)
        return palette.color(QPalette::Button);
    if (element == QStyle::PE_FrameGroupBox)
        return palette.color(QPalette::Window);
    return palette.color(QPalette::Base);
}

}  // namespace

ReadableStyle::ReadableStyle(QStyle* base) : QProxyStyle(base) {}

QColor ReadableStyle::EdgeColour(const QColor& preferred, const QColor& window, const QColor& inside) const
{
    // A window's controls ask with a handful of colours, at every paint.
    const EdgeAsked asked{preferred.rgba64(), window.rgba64(), inside.rgba64()};
    for (const auto& [known, colour] : edgeColours_)
        if (known == asked)
            return colour;
    constexpr std::size_t kRemembered = 32;
    if (edgeColours_.size() == kRemembered)
        edgeColours_.clear();
    return edgeColours_.emplace_back(asked, ContrastingColour(preferred, window, inside, kEdgeContrast)).second;
}

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (element == PE_IndicatorCheckBox && DrawRememberedBox(option, painter, widget))
        return;
    DrawWithEdge(element, option, painter, widget);
}

bool ReadableStyle::DrawRememberedBox(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // A window shows a hundred boxes in a few looks, and Fusion draws each with an antialiased
    // gradient: a repaint spent a third of its time there. Only where a picture lands on the
    // same pixels as the drawing would: moved, not scaled, fully opaque, blended as usual, and
    // enabled (a greyed box's half-transparent corners blend a shade apart when drawn twice).
    const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (box == nullptr || !(option->state & State_Enabled) || painter->device() == nullptr ||
        painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->transform().type() > QTransform::TxTranslate || option->rect.isEmpty())
        return false;
    const qreal ratio = painter->device()->devicePixelRatio();
    if (ratio != std::floor(ratio))
        return false;  // at 1.5 a box starts between pixels, where a copied picture would not match
    const QSize size = option->rect.size();
    const QString key = QStringLiteral("vpe-box-%1-%2x%3-%4-%5-%6")
                            .arg(static_cast<quint64>(option->state))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(option->palette.cacheKey())
                            .arg(ratio)
                            .arg(static_cast<int>(option->direction));
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QStyleOptionButton atOrigin = *box;
        atOrigin.rect = QRect(QPoint(0, 0), size);
        QPainter onPicture(&picture);
        DrawWithEdge(PE_IndicatorCheckBox, &atOrigin, &onPicture, widget);
        onPicture.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(option->rect.topLeft(), picture);
    return true;
}

void ReadableStyle::DrawWithEdge(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const std::optional<Edge> edge = EdgeOf(element);
    // A greyed control may fade, as every theme lets it; so may one drawn without an edge.
    if (!edge || !(option->state & State_Enabled) || option->rect.width() < 3 || option->rect.height() < 3)
        return;
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        element == PE_PanelButtonCommand && button != nullptr && (button->features & QStyleOptionButton::Flat))
        return;
    const QPalette& palette = option->palette;
    const bool focused = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    const QColor preferred =
        focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Window).darker(140).lighter(110);
    const QColor colour = EdgeColour(preferred, palette.color(QPalette::Window), InsideOf(element, palette));
    if (colour == preferred.toRgb() && !focused)
        return;  // the style's own edge stands out already
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, *edge != Edge::Box);
    painter->setPen(QPen(colour, 1));
    painter->setBrush(Qt::NoBrush);
    const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (*edge) {
    case Edge::Box:
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        break;
    case Edge::Round:
        painter->drawEllipse(r);
        break;
    case Edge::Rounded:
        painter->drawRoundedRect(r, 2.0, 2.0);
        break;
    }
    painter->restore();
}

void UseReadableStyle()
{
    // Other platforms' styles draw their themes' own edges, high-contrast themes included.
    QStyle* current = QApplication::style();
    if (qobject_cast<ReadableStyle*>(current) == nullptr &&
        current->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new ReadableStyle);
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the application owns its style

}  // namespace vpe::editor
