// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vpe::editor {

class MainWindow;
struct FileHead;
class Document;
class EditorContext;
struct MainMenu;

// Texts of the file messages; the failure texts name the file and the reason.
QString CannotOpenFileTypeMessage();
QString CannotReadFileMessage(const QString& path, const QString& reason);
QString CannotWriteFileMessage(const QString& path, const QString& reason);
// Said once per document when a labelled document is saved as a .VPE file.
QString VpeHoldsNoLabelsMessage();
// A name ending in ".json" (any case) is a readable configuration; any other a .VPE file.
bool IsReadableFileName(const QString& path);

// The file dialogs: the chosen path, or empty text when the dialog was cancelled.
QString ShowOpenDialog(EditorContext& context, QWidget* owner);
QString ShowSaveDialog(EditorContext& context, QWidget* owner);
// What a dialog's answer names: the text up to its first NUL; empty when that is blank.
QString TakeDialogName(const QString& buffer);

// New, Open, Save, Save As, Exit and the main window's close, guarding unsaved changes with
// the save prompt. While a device command runs, none of them does anything.
class DocumentCommands final : public QObject {
    Q_OBJECT
public:
    explicit DocumentCommands(MainWindow& window, QObject* parent = nullptr);

    void ConnectMenu(const MainMenu& menu);

    void New();
    void Open();
    void Save();
    void SaveAs();
    void Exit();

    // Save for the device read's save prompt, which runs while the busy flag is set.
    std::function<void()> SaveCommand();
    // A close asked for while a transfer ran happens now.
    void TransferEnded();

    // Opens the file named on the command line, as Open does. `nativeName` is the argument as
    // the system passed it: a name a QString cannot spell is read through its own bytes and
    // the document stays unnamed, so that Save asks for a name instead of inventing one.
    void OpenCommandLine(const QByteArray& nativeName);
    // The same for a name the system passed as text.
    void OpenCommandLine(const QString& name);

    // Makes an accepted file the document and clears the modified flag; true when accepted.
    bool ReadConfigFile(const QString& path);
    // Writes the document as a readable configuration when the name says so, otherwise as a
    // format-A file; true when the whole file was written.
    bool WriteConfigFile(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Busy() const;
    // False when the command that asked must stop.
    bool SavePromptAllows();
    void SaveDocument();
    void OpenPath(const QString& path);
    // The close handling: false cancels the close.
    bool CloseAllowed();

    MainWindow& window_;
    EditorContext& context_;
    Document& document_;
    // `shownName` names the file in messages; true when `head` became the document.
    bool ApplyFileHead(const QString& shownName, const FileHead& head);
    bool ReadReadableFile(const QString& path, const QByteArray& bytes);
    void ForgetLabelsNotice() { labelsNoticeGiven_ = false; }

    // The document was told that a .VPE file holds no labels.
    bool labelsNoticeGiven_ = false;
    // The main window was asked to close while a transfer ran.
    bool closeDeferred_ = false;
};

}  // namespace vpe::editor
