// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>

#include "device/units.h"

class QLabel;
class QPushButton;

// The unit selection window: offers one button per board found, by serial number. Created
// on first use and kept, hidden with its buttons hidden between uses.
class frmMultiUnits final : public QDialog, public vpe::UnitChooser {
    Q_OBJECT
public:
    // `horizontalScreenRatio`: twips per pixel.
    explicit frmMultiUnits(float horizontalScreenRatio, QWidget* parent = nullptr);

    QPushButton* SerialNo(int unit) const { return serialNo_.at(static_cast<std::size_t>(unit - 1)); }
    QPushButton* SerialNo1() const { return SerialNo(1); }
    QPushButton* SerialNo2() const { return SerialNo(2); }
    QPushButton* SerialNo3() const { return SerialNo(3); }
    QPushButton* SerialNo4() const { return SerialNo(4); }
    QLabel* Label1() const { return label1_; }
    QPushButton* CancelButton() const { return cancel_; }

    // 0 while no unit is picked, else the picked unit 1..4.
    int UnitChoice() const { return unitChoice_; }

    // Offers the first `NumberofSelections` (2..4) buttons and waits, letting events run,
    // until one is clicked. Returns the unit, or 0 when the user cancelled.
    int SelectMultiples(int NumberofSelections);

    void ProcessEvents() override;
    void ShowDetecting() override;
    int Choose(const std::array<std::string, vpe::kMaxUnits>& texts, int found) override;

public slots:
    // Escape cancels a pending choice and does nothing otherwise.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowCentred();
    void SerialNo_Click(int unit);

    std::array<QPushButton*, vpe::kMaxUnits> serialNo_{};
    QLabel* label1_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int unitChoice_ = 0;
    bool waiting_ = false;
    bool cancelled_ = false;
};
