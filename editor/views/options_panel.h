// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QWidget;

namespace vpe::editor {

class Document;

// The frame "Trackball/AUX Controls:" with its five option boxes. While Rotary-5 or Relay-8
// uses the AUX port, the reverse and active-high options do not apply and are disabled.
class OptionsPanel final : public QObject {
    Q_OBJECT
public:
    OptionsPanel(QWidget* client, Document& document);

    QGroupBox* Frame() const { return frame_; }

private:
    void Refresh();

    Document& document_;
    QGroupBox* frame_ = nullptr;
    std::array<QCheckBox*, 5> boxes_{};
};

// Whether the reverse and active-high options apply for these option bits.
bool ReverseAndHighApply(std::uint8_t options);

}  // namespace vpe::editor
