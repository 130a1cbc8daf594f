// SPDX-License-Identifier: MIT
#include "editor/commands/document_commands.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <variant>

#include "core/config_document.h"
#include "core/config_file.h"
#include "core/config_text.h"
#include "editor/dialogs/prompts.h"
#include "editor/document/document.h"
#include "editor/document/document_file.h"
#include "editor/document/editor_settings.h"
#include "editor/transfer/transfer_gate.h"

namespace vpe::editor {

namespace {

QString NativePath(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

QString CannotOpenFileTypeMessage() { return QStringLiteral("Cannot Open This File Type"); }

QString CannotReadFileMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot Read The File\n%1\n\n%2").arg(NativePath(path), reason);
}

QString TextErrorReason(const vpe::TextError& error)
{
    const QString what = QString::fromStdString(error.message);
    return error.line > 0 ? QStringLiteral("Line %1, column %2: %3").arg(error.line).arg(error.column).arg(what) : what;
}

QString CannotWriteFileMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot Save The File\n%1\n\n%2\n\nNothing was saved.").arg(NativePath(path), reason);
}

QString VpeHoldsNoLabelsMessage()
{
    return QStringLiteral("A .VPE file holds no labels. The labels stay in the editor, and the document counts as "
                          "changed until it is saved as a Readable Configuration (.json), which keeps them.");
}

QString RecentFileGoneMessage(const QString& path)
{
    return QStringLiteral("The File Is No Longer There\n%1\n\nIt has been moved, renamed or deleted, and has been "
                          "taken off the Open Recent list.")
        .arg(NativePath(path));
}

bool IsReadableFileName(const QString& path) { return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive); }

bool LabelsWouldBeLost(const Document& document)
{
    return document.LabelsNotInFile() ||
           (document.HasLabels() && !document.FileName().isEmpty() && !IsReadableFileName(document.FileName()));
}

QString TakeDialogName(const QString& answer)
{
    // Only blankness means a cancel: spaces that belong to a chosen name are kept.
    return answer.trimmed().isEmpty() ? QString() : answer;
}

DocumentCommands::DocumentCommands(Document& document, Prompts& prompts, const TransferGate& gate, QWidget& window,
                                   EditorSettings& settings)
    : document_(document), prompts_(prompts), gate_(gate), window_(window), settings_(settings),
      askToSave_(document, prompts, window, [this] {
          // Saved as .VPE the labels would be lost: a name for a file that keeps them.
          return LabelsWouldBeLost(document_) ? SaveUnderNewName() : SaveDocument();
      })
{
    window_.installEventFilter(this);
}

bool DocumentCommands::Busy() const { return gate_.Busy(); }

void DocumentCommands::New()
{
    if (Busy() || !askToSave_.Allows())
        return;
    document_.Clear();
    ForgetLabelsNotice();
}

void DocumentCommands::Open()
{
    if (Busy() || !askToSave_.Allows())
        return;
    const QString path = TakeDialogName(prompts_.OpenFileName(&window_, settings_.LastFolder()));
    if (path.isEmpty())
        return;
    OpenPath(path);
}

void DocumentCommands::OpenRecent(const QString& path)
{
    if (Busy())
        return;
    if (!QFileInfo::exists(path)) {
        settings_.ForgetFile(path);
        prompts_.Message(&window_, RecentFileGoneMessage(path), QStringLiteral("Open Recent"),
                         Prompts::Icon::Exclamation);
        return;
    }
    if (askToSave_.Allows())
        OpenPath(path);
}

void DocumentCommands::OpenDropped(const QString& path)
{
    if (Busy() || !askToSave_.Allows())
        return;
    OpenPath(path);
}

void DocumentCommands::OpenPath(const QString& path)
{
    if (ReadConfigFile(path)) {
        document_.MarkSaved(path);
        ForgetLabelsNotice();
        settings_.UseFile(path);
    }
}

void DocumentCommands::Save()
{
    if (Busy())
        return;
    SaveDocument();
}

bool DocumentCommands::SaveDocument()
{
    if (document_.FileName().isEmpty())
        return SaveToChosenFile({});
    if (!WriteConfigFile(document_.FileName()))
        return false;
    Saved(document_.FileName());
    return true;
}

void DocumentCommands::Saved(const QString& path)
{
    document_.MarkSaved(path, IsReadableFileName(path));
    settings_.UseFile(path);
}

void DocumentCommands::SaveAs()
{
    if (Busy())
        return;
    SaveToChosenFile(document_.FileName());
}

bool DocumentCommands::SaveUnderNewName()
{
    // Offered as the same name, of the type that keeps labels.
    const QFileInfo current(document_.FileName());
    return SaveToChosenFile(current.dir().filePath(current.completeBaseName() + QStringLiteral(".json")));
}

bool DocumentCommands::SaveToChosenFile(const QString& startName)
{
    // An unnamed document is offered the folder last used.
    const QString start = startName.isEmpty() && !settings_.LastFolder().isEmpty()
                              ? settings_.LastFolder() + QLatin1Char('/')
                              : startName;
    const QString path = TakeDialogName(prompts_.SaveFileName(&window_, start));
    // The name becomes the document's only once the file holds the document.
    if (path.isEmpty() || !WriteConfigFile(path))
        return false;
    Saved(path);
    return true;
}

void DocumentCommands::Exit() { window_.close(); }

void DocumentCommands::CloseUnasked()
{
    closeUnasked_ = true;
    window_.close();
}

void DocumentCommands::OpenCommandLine(const std::filesystem::path& file)
{
    if (file.empty())
        return;
    // Save writes back to this name later, whatever the current directory is by then.
    if (const std::optional<QString> name = QStringSpelling(file)) {
        OpenPath(QFileInfo(*name).absoluteFilePath());
        return;
    }
    if (ApplyFileContent(ShownName(file), ReadUserFile(file))) {
        document_.MarkSaved({});
        ForgetLabelsNotice();
    }
}

bool DocumentCommands::ReadConfigFile(const QString& path) { return ApplyFileContent(path, ReadUserFile(path)); }

bool DocumentCommands::ApplyFileContent(const QString& path, const FileContent& file)
{
    if (file.error) {
        prompts_.Message(&window_, CannotReadFileMessage(path, FileErrorReason(*file.error)),
                         QStringLiteral("Open File"), Prompts::Icon::Exclamation);
        return false;
    }
    const vpe::DocumentContent content = vpe::ReadDocumentContent(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
        IsReadableFileName(path) ? vpe::DocumentKind::ReadableText : vpe::DocumentKind::ConfigFile);
    if (std::holds_alternative<vpe::RefusedFile>(content)) {
        prompts_.Message(&window_, CannotOpenFileTypeMessage(), QStringLiteral("Open File"),
                         Prompts::Icon::Exclamation);
        return false;
    }
    if (const auto* error = std::get_if<vpe::TextError>(&content)) {
        prompts_.Message(&window_, CannotReadFileMessage(path, TextErrorReason(*error)), QStringLiteral("Open File"),
                         Prompts::Icon::Exclamation);
        return false;
    }
    const auto& config = std::get<vpe::LabelledConfig>(content);
    document_.Replace(config.image, config.labels);
    document_.MarkSaved(document_.FileName());
    return true;
}

bool DocumentCommands::WriteConfigFile(const QString& path)
{
    const bool readable = IsReadableFileName(path);
    QByteArray content;
    if (readable) {
        content = QByteArray::fromStdString(vpe::ExportConfigText(document_.Image(), document_.Labels()));
    } else {
        const vpe::FileBytes bytes = vpe::EncodeConfigFile(document_.Image());
        content = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    const std::optional<FileError> error = ReplaceUserFile(path, content);
    if (error) {
        prompts_.Message(&window_, CannotWriteFileMessage(path, FileErrorReason(*error)), QStringLiteral("Save File"),
                         Prompts::Icon::Exclamation);
        return false;
    }
    if (!readable && document_.HasLabels() && !labelsNoticeGiven_) {
        labelsNoticeGiven_ = true;
        prompts_.Message(&window_, VpeHoldsNoLabelsMessage(), QStringLiteral("Save File"), Prompts::Icon::Information);
    }
    return true;
}

void DocumentCommands::TransferEnded()
{
    if (!closeDeferred_ || Busy())
        return;
    closeDeferred_ = false;
    window_.close();
}

bool DocumentCommands::CloseAllowed()
{
    // Never a half-written board: a close asked for during a transfer waits for its end.
    if (Busy()) {
        closeDeferred_ = true;
        return false;
    }
    return closeUnasked_ || askToSave_.Allows();
}

bool DocumentCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Close && !CloseAllowed()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vpe::editor
