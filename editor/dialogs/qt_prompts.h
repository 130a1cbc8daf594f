// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "editor/dialogs/prompts.h"

namespace vpe::editor {

class UnitChoiceDialog;

// The real dialogs: message boxes, the system file dialogs and the key selection dialog.
class QtPrompts final : public Prompts {
public:
    QtPrompts();
    ~QtPrompts() override;

    Answer Message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons = Buttons::Ok) override;
    void ShowReport(QWidget* parent, const Report& report) override;
    QString OpenFileName(QWidget* parent, const QString& folder) override;
    QString SaveFileName(QWidget* parent, const QString& startName) override;
    QString PdfFileName(QWidget* parent) override;
    std::optional<vpe::KeyChord> ChooseKey(QWidget* parent, const KeyRequest& request) override;
    // The unit selection window, created on first use and kept for the rest of the run.
    vpe::UnitChooser& Units() override;

private:
    std::unique_ptr<UnitChoiceDialog> units_;
};

}  // namespace vpe::editor
