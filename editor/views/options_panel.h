// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "core/board_options.h"

class QCheckBox;
class QGroupBox;
class QWidget;

namespace vpe::editor {

class Document;

// The frame "Trackball/AUX Controls:" with a box for each option. While an option takes the
// AUX port over (Rotary-5, Relay-8), the trackball's options do not apply and are disabled.
class OptionsPanel final : public QObject {
    Q_OBJECT
public:
    OptionsPanel(QWidget* client, Document& document);

    QGroupBox* Frame() const { return frame_; }

private:
    void Refresh();

    Document& document_;
    QGroupBox* frame_ = nullptr;
    std::array<QCheckBox*, kBoardOptions.size()> boxes_{};  // in option order
};

}  // namespace vpe::editor
