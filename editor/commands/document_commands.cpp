// SPDX-License-Identifier: MIT
#include "editor/commands/document_commands.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <span>
#include <variant>

#include "core/config_file.h"
#include "core/config_text.h"
#include "editor/document/document_file.h"
#include "editor/views/main_window.h"
#include "editor/views/menus.h"
#include "editor/views/editor_context.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

namespace {

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

QString CannotOpenFileTypeMessage() { return QStringLiteral("Cannot Open This File Type"); }

QString CannotReadFileMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot Read The File\n%1\n\n%2").arg(Shown(path), reason);
}

QString CannotWriteFileMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot Save The File\n%1\n\n%2\n\nNothing was saved.").arg(Shown(path), reason);
}

QString VpeHoldsNoLabelsMessage()
{
    return QStringLiteral(
        "A .VPE file holds no labels. The labels stay in the editor; save the configuration as a "
        "Readable Configuration (.json) to keep them in a file.");
}

bool IsReadableFileName(const QString& path) { return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive); }

QString TakeDialogName(const QString& buffer)
{
    const QString name = buffer.left(buffer.indexOf(QChar(u'\0')));
    // Only blankness means a cancel: spaces that belong to a chosen name are kept.
    return name.trimmed().isEmpty() ? QString() : name;
}

QString ShowOpenDialog(EditorContext& context, QWidget* owner) { return context.prompts.OpenFileName(owner); }

QString ShowSaveDialog(EditorContext& context, QWidget* owner) { return context.prompts.SaveFileName(owner); }

DocumentCommands::DocumentCommands(MainWindow& window, QObject* parent)
    : QObject(parent), window_(window), context_(window.Context()), document_(window.Doc())
{
    window_.installEventFilter(this);
}

void DocumentCommands::ConnectMenu(const MainMenu& menu)
{
    connect(menu.newAction, &QAction::triggered, this, &DocumentCommands::New);
    connect(menu.openAction, &QAction::triggered, this, &DocumentCommands::Open);
    connect(menu.saveAction, &QAction::triggered, this, &DocumentCommands::Save);
    connect(menu.saveAsAction, &QAction::triggered, this, &DocumentCommands::SaveAs);
    connect(menu.exitAction, &QAction::triggered, this, &DocumentCommands::Exit);
}

bool DocumentCommands::Busy() const { return context_.transferRunning; }

bool DocumentCommands::SavePromptAllows()
{
    if (!document_.Modified())
        return true;
    switch (context_.prompts.Message(&window_, QStringLiteral("Do You Want To Save This File?"),
                                    QStringLiteral("Save File?"), Prompts::Icon::Question,
                                    Prompts::Buttons::YesNoCancel)) {
    case Prompts::Answer::Yes:
        SaveDocument();
        // Still modified: the Save As dialog was cancelled or the file could not be written.
        return !document_.Modified();
    case Prompts::Answer::No:
        return true;
    default:
        return false;
    }
}

void DocumentCommands::New()
{
    if (Busy() || !SavePromptAllows())
        return;
    document_.Clear();
    ForgetLabelsNotice();
}

void DocumentCommands::Open()
{
    if (Busy() || !SavePromptAllows())
        return;
    const QString path = TakeDialogName(ShowOpenDialog(context_, &window_));
    if (path.isEmpty())
        return;
    OpenPath(path);
}

void DocumentCommands::OpenPath(const QString& path)
{
    if (ReadConfigFile(path)) {
        document_.MarkSaved(path);
        ForgetLabelsNotice();
    }
}

void DocumentCommands::Save()
{
    if (Busy())
        return;
    SaveDocument();
}

void DocumentCommands::SaveDocument()
{
    if (document_.FileName().isEmpty()) {
        const QString path = TakeDialogName(ShowSaveDialog(context_, &window_));
        if (path.isEmpty())
            return;
        // The name becomes the document's only once the file holds the document.
        if (WriteConfigFile(path))
            document_.MarkSaved(path);
        return;
    }
    if (WriteConfigFile(document_.FileName()))
        document_.MarkSaved(document_.FileName());
}

void DocumentCommands::SaveAs()
{
    if (Busy())
        return;
    const QString previous = document_.FileName();
    document_.SetFileName({});
    SaveDocument();
    if (document_.FileName().isEmpty())
        document_.SetFileName(previous);
}

std::function<void()> DocumentCommands::SaveCommand()
{
    return [this] { SaveDocument(); };
}

void DocumentCommands::Exit() { window_.close(); }

void DocumentCommands::OpenCommandLine(const QByteArray& nativeName)
{
    if (nativeName.isEmpty())
        return;
    const QString name = QFile::decodeName(nativeName);
    if (HasQStringSpelling(nativeName)) {
        OpenCommandLine(name);
        return;
    }
    if (ApplyFileHead(name, ReadNativeFileHead(nativeName))) {
        document_.MarkSaved({});
        ForgetLabelsNotice();
    }
}

void DocumentCommands::OpenCommandLine(const QString& name)
{
    // Save writes back to this name later, whatever the current directory is by then.
    if (!name.isEmpty())
        OpenPath(QFileInfo(name).absoluteFilePath());
}

bool DocumentCommands::ReadConfigFile(const QString& path) { return ApplyFileHead(path, ReadFileHead(path)); }

bool DocumentCommands::ApplyFileHead(const QString& path, const FileHead& head)
{
    if (head.error) {
        context_.prompts.Message(&window_, CannotReadFileMessage(path, head.error->reason), QStringLiteral("Open File"),
                                Prompts::Icon::Exclamation);
        return false;
    }
    if (IsReadableFileName(path))
        return ReadReadableFile(path, head.bytes);
    const auto* data = reinterpret_cast<const std::uint8_t*>(head.bytes.constData());
    const vpe::DecodedFile decoded =
        vpe::DecodeConfigFile(std::span(data, static_cast<std::size_t>(head.bytes.size())));
    if (std::holds_alternative<vpe::RefusedFile>(decoded)) {
        context_.prompts.Message(&window_, CannotOpenFileTypeMessage(), QStringLiteral("Open File"),
                                Prompts::Icon::Exclamation);
        return false;
    }
    if (const auto* image = std::get_if<vpe::ConfigImage>(&decoded))
        document_.Replace(*image);
    else
        document_.ReplaceWithEarlier(std::get<EarlierFormat>(decoded));
    document_.MarkSaved(document_.FileName());
    return true;
}

bool DocumentCommands::ReadReadableFile(const QString& path, const QByteArray& bytes)
{
    const vpe::LabelledImportResult result =
        vpe::ImportLabelledConfigText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (const auto* error = std::get_if<vpe::TextError>(&result)) {
        const QString what = QString::fromStdString(error->message);
        const QString reason = error->line > 0
                                   ? QStringLiteral("Line %1, column %2: %3").arg(error->line).arg(error->column).arg(what)
                                   : what;
        context_.prompts.Message(&window_, CannotReadFileMessage(path, reason), QStringLiteral("Open File"),
                                Prompts::Icon::Exclamation);
        return false;
    }
    const auto& config = std::get<vpe::LabelledConfig>(result);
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
    const std::optional<FileError> error = ReplaceFileContent(path, content);
    if (error) {
        context_.prompts.Message(&window_, CannotWriteFileMessage(path, error->reason), QStringLiteral("Save File"),
                                Prompts::Icon::Exclamation);
        return false;
    }
    const bool labelled = std::ranges::any_of(document_.Labels(), [](const std::string& l) { return !l.empty(); });
    if (!readable && labelled && !labelsNoticeGiven_) {
        labelsNoticeGiven_ = true;
        context_.prompts.Message(&window_, VpeHoldsNoLabelsMessage(), QStringLiteral("Save File"),
                                Prompts::Icon::Information);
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
    return SavePromptAllows();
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
