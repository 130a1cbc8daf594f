// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>

#include "ui/twips.h"
#include "device/units.h"

class QLabel;
class QPushButton;

namespace vpe::editor {

// The unit selection window: offers one button per board found, by serial number. Created
// on first use and kept, hidden with its buttons hidden between uses. It shows modeless
// while the boards are probed, then modal for the choice.
// "Select Unit to Write", "... to Read", "... to Verify".
QString UnitChoicePrompt(vpe::UnitUse use);

class UnitChoiceDialog final : public QDialog, public vpe::UnitChooser {
    Q_OBJECT
public:
    explicit UnitChoiceDialog(TwipsPerPixel ratio, QWidget* parent = nullptr);

    QPushButton* UnitButton(int unit) const { return unitButtons_.at(static_cast<std::size_t>(unit - 1)); }
    // Says what the choice is for.
    QLabel* Prompt() const { return prompt_; }
    QPushButton* CancelButton() const { return cancel_; }

    // 0 while no unit is picked, else the picked unit 1..4.
    int UnitChoice() const { return unitChoice_; }

    // Offers the first `found` (2..4) buttons as a modal dialog until one is clicked.
    // Returns the unit, or 0 when the user cancelled.
    int ChooseAmong(int found);

    void ProcessEvents() override;
    void ShowDetecting() override;
    int Choose(const std::array<std::string, vpe::kMaxUnits>& texts, int found, vpe::UnitUse use) override;

public slots:
    // Escape cancels a pending choice and does nothing otherwise.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Centre();
    void ShowCentred();
    void PickUnit(int unit);

    std::array<QPushButton*, vpe::kMaxUnits> unitButtons_{};
    QLabel* prompt_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int unitChoice_ = 0;
    bool waiting_ = false;
    bool cancelled_ = false;
};

}  // namespace vpe::editor
