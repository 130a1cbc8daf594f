// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/key_chord.h"

class QWidget;

namespace vpe {
class UnitChooser;
}

namespace vpe::editor {

// Every modal interaction of the editor goes through here, so that tests can answer
// them from a script. QtPrompts shows the real dialogs.
// The start-up's second button: the editor on a blank document, without a board.
inline QString EditWithoutBoardCaption() { return QStringLiteral("Edit Without Board"); }

class Prompts {
public:
    enum class Icon { Information, Exclamation, Question };
    // OkOrEditWithoutBoard: OK, and "Edit Without Board" beside it, for the start-up without a board.
    enum class Buttons { Ok, YesNoCancel, OkOrEditWithoutBoard };
    enum class Answer { Ok, Yes, No, Cancel, EditWithoutBoard };

    virtual ~Prompts() = default;

    // A modal message box; the close box answers Cancel (YesNoCancel) or Ok.
    virtual Answer Message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                           Buttons buttons = Buttons::Ok) = 0;
    // A list of many lines in columns under a one-line summary, each row on one line (never
    // wrapped), the dialog fitted to the rows and scrollable when they do not fit the screen.
    struct Report {
        QString title;
        QString summary;
        QStringList headings;
        std::vector<QStringList> rows;
    };
    virtual void ShowReport(QWidget* parent, const Report& report) = 0;
    // "Open Configuration File", starting in `folder` when one is given: the chosen path, or
    // empty text when cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& folder) = 0;
    // "Save Configuration File" with overwrite confirmation, starting from `startName` (folder,
    // name and type) when one is given: the path, or empty when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& startName) = 0;
    // "Print Wiring Sheet": the PDF file to write, with overwrite confirmation; empty when cancelled.
    virtual QString PdfFileName(QWidget* parent) = 0;
    // What a key is chosen for: the row's label ("Input7"), the KeyCode it holds now, and
    // whether it repeats (a repeating input sends no modifiers).
    struct KeyRequest {
        QString input;
        int currentKey = 0;
        bool repeats = false;
    };
    // The key selection dialog: a KeyCode (0 for "Not Used") with the modifiers typed with it,
    // or nothing when cancelled.
    virtual std::optional<vpe::KeyChord> ChooseKey(QWidget* parent, const KeyRequest& request) = 0;
    // The unit selection window used while choosing among several boards.
    virtual vpe::UnitChooser& Units() = 0;
};

}  // namespace vpe::editor
