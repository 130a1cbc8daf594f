// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>

#include "editor/commands/save_prompt.h"

class QWidget;

namespace vpe {
struct TextError;
}

namespace vpe::editor {

struct FileContent;
class Document;
class EditorSettings;
class Prompts;
class TransferGate;

// Texts of the file messages; the failure texts name the file and the reason.
QString CannotOpenFileTypeMessage();
QString CannotReadFileMessage(const QString& path, const QString& reason);
QString CannotWriteFileMessage(const QString& path, const QString& reason);
// Where a readable configuration goes wrong and why: "Line 3, column 5: ...".
QString TextErrorReason(const vpe::TextError& error);
// Said once per document when a labelled document is saved as a .VPE file.
QString VpeHoldsNoLabelsMessage();
// Said when a file of File > Open Recent is no longer there.
QString RecentFileGoneMessage(const QString& path);
// A name ending in ".json" (any case) is a readable configuration; any other a .VPE file.
bool IsReadableFileName(const QString& path);
// A Save now would leave the labels behind: the document's file is a .VPE file.
bool LabelsWouldBeLost(const Document& document);

// What a dialog's answer names: empty when it is blank.
QString TakeDialogName(const QString& answer);

// New, Open, Save, Save As, Exit and the close of `window`, guarding unsaved changes with
// the save prompt. While the gate is closed, none of them does anything; a close asked for
// meanwhile waits for TransferEnded().
class DocumentCommands final : public QObject {
    Q_OBJECT
public:
    // `settings` gets every file opened or saved, and gives the folder the file dialogs start in.
    DocumentCommands(Document& document, Prompts& prompts, const TransferGate& gate, QWidget& window,
                     EditorSettings& settings);

    void New();
    void Open();
    // A file of File > Open Recent; one no longer there is said so and leaves the list.
    void OpenRecent(const QString& path);
    void Save();
    void SaveAs();
    void Exit();
    // Closes the main window without asking about unsaved changes, which stay unsaved: for a
    // stop signal, when there is nobody to ask.
    void CloseUnasked();

    // The save prompt of New, Open and the close, for the other commands that replace the document.
    const SavePrompt& AskToSave() const { return askToSave_; }
    // A close asked for while a transfer ran happens now.
    void TransferEnded();

    // Opens the file named on the command line, as Open does; nothing for an empty path. A name
    // a QString cannot spell is read through the path itself and the document stays unnamed,
    // so that Save asks for a name instead of inventing one.
    void OpenCommandLine(const std::filesystem::path& file);

    // Opens a file dropped on the window, as Open does once the user has chosen it.
    void OpenDropped(const QString& path);

    // Makes an accepted file the document and clears the modified flag; true when accepted.
    bool ReadConfigFile(const QString& path);
    // Writes the document as a readable configuration when the name says so, otherwise as a
    // .VPE file; true when the whole file was written.
    bool WriteConfigFile(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Busy() const;
    // Each true when a file was written.
    bool SaveDocument();
    // `path` holds the document now.
    void Saved(const QString& path);
    // Save As from the save prompt when the labels need a readable file.
    bool SaveUnderNewName();
    // Asks for a name, starting from `startName`, and saves there.
    bool SaveToChosenFile(const QString& startName);
    void OpenPath(const QString& path);
    // The close handling: false cancels the close.
    bool CloseAllowed();
    // `shownName` names the file in messages and tells its kind; true when `file` became the document.
    bool ApplyFileContent(const QString& shownName, const FileContent& file);
    void ForgetLabelsNotice() { labelsNoticeGiven_ = false; }

    Document& document_;
    Prompts& prompts_;
    const TransferGate& gate_;
    QWidget& window_;
    EditorSettings& settings_;
    SavePrompt askToSave_;

    // The document was told that a .VPE file holds no labels.
    bool labelsNoticeGiven_ = false;
    // The main window was asked to close while a transfer ran.
    bool closeDeferred_ = false;
    bool closeUnasked_ = false;
};

}  // namespace vpe::editor
