// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>

#include "device/units.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

// No one to answer: every box is taken as OK (its text kept), one board needs no choice, every
// file and key dialog is cancelled.
class SilentPrompts final : public Prompts {
public:
    class FirstUnit final : public vpe::UnitChooser {
    public:
        void ProcessEvents() override {}
        void ShowDetecting() override {}
        int Choose(const std::array<std::string, vpe::kMaxUnits>&, int, vpe::UnitUse) override { return 1; }
    };

    Answer Message(QWidget*, const QString& text, const QString&, Icon, Buttons) override
    {
        lastText = text;
        return Answer::Ok;
    }
    void ShowReport(QWidget*, const Report&) override {}
    QString OpenFileName(QWidget*) override { return {}; }
    QString SaveFileName(QWidget*, const QString&) override { return {}; }
    QString PdfFileName(QWidget*) override { return {}; }
    std::optional<int> ChooseKey(QWidget*, const KeyRequest&) override { return std::nullopt; }
    vpe::UnitChooser& Units() override { return units; }

    FirstUnit units;
    QString lastText;
};

}  // namespace vpe::editor
