// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>

#include "device/units.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

// No one to answer: every box is taken as OK (the error boxes counted), one board needs no
// choice, every file and key dialog is cancelled.
class SilentPrompts final : public Prompts {
public:
    class FirstUnit final : public vpe::UnitChooser {
    public:
        void ProcessEvents() override {}
        void ShowDetecting() override {}
        int Choose(const std::array<std::string, vpe::kMaxUnits>&, int, vpe::UnitUse) override { return 1; }
    };

    Answer Message(QWidget*, const QString&, const QString&, Icon icon, Buttons) override
    {
        if (icon == Icon::Exclamation)
            ++errors;
        return Answer::Ok;
    }
    void ShowReport(QWidget*, const Report&) override {}
    QString OpenFileName(QWidget*, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, const QString&) override { return {}; }
    QString PdfFileName(QWidget*) override { return {}; }
    std::optional<vpe::KeyChord> ChooseKey(QWidget*, const KeyRequest&) override { return std::nullopt; }
    vpe::UnitChooser& Units() override { return units; }

    FirstUnit units;
    int errors = 0;
};

}  // namespace vpe::editor
