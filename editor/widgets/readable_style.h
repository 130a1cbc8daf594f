// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>
#include <array>
#include <utility>
#include <vector>

namespace vpe::editor {

// The platform's style with every control's edge drawn at least kEdgeContrast:1 against what
// surrounds it. Fusion, Qt's style on Linux, draws edges a little darker than the window, which
// under a dark theme leaves an unticked box or a button without a visible edge; the palette is
// the platform's own, only the edges are redrawn where they would not stand out.
class ReadableStyle final : public QProxyStyle {
    Q_OBJECT
public:
    explicit ReadableStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    // Fusion's drawing with the edge redrawn where it would not stand out.
    void DrawWithEdge(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                      const QWidget* widget) const;
    // A check box's indicator from a picture drawn once for each look; false where it cannot be.
    bool DrawRememberedBox(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    // The edge colour for these colours (ContrastingColour), computed once for each.
    QColor EdgeColour(const QColor& preferred, const QColor& window, const QColor& inside) const;

    using EdgeAsked = std::array<quint64, 3>;
    mutable std::vector<std::pair<EdgeAsked, QColor>> edgeColours_;
};

// Makes the application's style a ReadableStyle over the one it has, once.
void UseReadableStyle();

}  // namespace vpe::editor
