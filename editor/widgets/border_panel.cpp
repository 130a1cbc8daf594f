// SPDX-License-Identifier: MIT
#include "editor/widgets/border_panel.h"

namespace vpe::editor {

BorderPanel::BorderPanel(QWidget* parent) : QFrame(parent), client_(new QWidget(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorderWidth);
    setFocusPolicy(Qt::ClickFocus);
    client_->setObjectName(QStringLiteral("client"));
}

void BorderPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    client_->setGeometry(contentsRect());
    emit Resized();
}

}  // namespace vpe::editor
