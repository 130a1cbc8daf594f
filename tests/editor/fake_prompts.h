// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "device/units.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

// Scripted answers for every modal interaction, and a record of every message shown.
// An empty queue answers as a user closing the dialog would: Ok/Cancel, no file, no key;
// a negative key in the queue is a cancelled key choice, and a key queued with modifiers is a
// chord typed in the dialog.
class FakePrompts final : public Prompts {
public:
    struct Shown {
        QWidget* parent;
        bool parentVisible;  // whether the owner window was on screen when the box came up
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };

    class FakeUnits final : public vpe::UnitChooser {
    public:
        void ProcessEvents() override { ++processed; }
        void ShowDetecting() override { ++detecting; }
        int Choose(const std::array<std::string, vpe::kMaxUnits>& texts, int found, vpe::UnitUse use) override
        {
            lastTexts = texts;
            lastFound = found;
            uses.push_back(use);
            if (picks.empty())
                return 0;
            const int unit = picks.front();
            picks.pop_front();
            return unit;
        }
        std::deque<int> picks;
        std::array<std::string, vpe::kMaxUnits> lastTexts{};
        int lastFound = 0;
        std::vector<vpe::UnitUse> uses;
        int processed = 0;
        int detecting = 0;
    };

    Answer Message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons = Buttons::Ok) override
    {
        messages.push_back({parent, parent != nullptr && parent->isVisible(), text, title, icon, buttons});
        if (answers.empty())
            return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowReport(QWidget* parent, const Report& report) override { reports.push_back({parent, report}); }
    QString OpenFileName(QWidget*, const QString& folder) override
    {
        ++openAsked;
        openFolders.push_back(folder);
        return Next(openNames);
    }
    QString SaveFileName(QWidget*, const QString& startName) override
    {
        ++saveAsked;
        saveStartNames.push_back(startName);
        return Next(saveNames);
    }
    QString PdfFileName(QWidget*) override
    {
        ++pdfAsked;
        return Next(pdfNames);
    }
    std::optional<vpe::KeyChord> ChooseKey(QWidget* parent, const KeyRequest& request) override
    {
        keyParents.push_back(parent);
        keyRequests.push_back(request);
        if (whileChoosingKey)
            std::exchange(whileChoosingKey, {})();
        if (keys.empty())
            return std::nullopt;
        const vpe::KeyChord key = keys.front();
        keys.pop_front();
        return key.code < 0 ? std::nullopt : std::optional<vpe::KeyChord>(key);
    }
    vpe::UnitChooser& Units() override { return units; }

    std::deque<Answer> answers;
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    std::deque<QString> pdfNames;
    std::deque<vpe::KeyChord> keys;
    // Runs once while the next key choice is open, as events arriving during the dialog would.
    std::function<void()> whileChoosingKey;
    FakeUnits units;

    std::vector<Shown> messages;
    struct ShownReport {
        QWidget* parent;
        Report report;
    };
    std::vector<ShownReport> reports;
    std::vector<QWidget*> keyParents;
    std::vector<KeyRequest> keyRequests;
    int openAsked = 0;
    int saveAsked = 0;
    // The folder each Open dialog started in.
    QStringList openFolders;
    // The name each Save dialog started from.
    QStringList saveStartNames;
    int pdfAsked = 0;

private:
    static QString Next(std::deque<QString>& queue)
    {
        if (queue.empty())
            return {};
        QString name = queue.front();
        queue.pop_front();
        return name;
    }
};

}  // namespace vpe::editor
