// SPDX-License-Identifier: MIT
#include "editor/document_commands.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <span>
#include <variant>

#include "core/config_file.h"
#include "editor/document_file.h"
#include "editor/form1.h"
#include "editor/menus.h"
#include "editor/module1.h"
#include "editor/prompts.h"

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

QString TakeDialogName(const QString& buffer)
{
    const QString name = buffer.left(buffer.indexOf(QChar(u'\0')));
    // Only blankness means a cancel: spaces that belong to a chosen name are kept.
    return name.trimmed().isEmpty() ? QString() : name;
}

QString ShowOpenDialog(Module1& module, QWidget* owner) { return module.prompts.OpenFileName(owner); }

QString ShowSaveDialog(Module1& module, QWidget* owner) { return module.prompts.SaveFileName(owner); }

DocumentCommands::DocumentCommands(Form1& form, QObject* parent)
    : QObject(parent), form_(form), module_(form.module())
{
    form_.installEventFilter(this);
}

void DocumentCommands::ConnectMenu(const MainMenu& menu)
{
    connect(menu.fnew, &QAction::triggered, this, &DocumentCommands::New);
    connect(menu.fopen, &QAction::triggered, this, &DocumentCommands::Open);
    connect(menu.fsave, &QAction::triggered, this, &DocumentCommands::Save);
    connect(menu.fsaveas, &QAction::triggered, this, &DocumentCommands::SaveAs);
    connect(menu.fexit, &QAction::triggered, this, &DocumentCommands::Exit);
}

bool DocumentCommands::Busy() const { return module_.deviceCommandRunning; }

bool DocumentCommands::SavePromptAllows()
{
    if (!module_.modified)
        return true;
    switch (module_.prompts.Message(&form_, QStringLiteral("Do You Want To Save This File?"),
                                    QStringLiteral("Save File?"), Prompts::Icon::Question,
                                    Prompts::Buttons::YesNoCancel)) {
    case Prompts::Answer::Yes:
        SaveDocument();
        // Still modified: the Save As dialog was cancelled or the file could not be written.
        return !module_.modified;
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
    form_.ClearVariables();
}

void DocumentCommands::Open()
{
    if (Busy() || !SavePromptAllows())
        return;
    const QString path = TakeDialogName(ShowOpenDialog(module_, &form_));
    if (path.isEmpty())
        return;
    OpenPath(path);
}

void DocumentCommands::OpenPath(const QString& path)
{
    if (ReadConfigFile(path))
        module_.fileName = path;
}

void DocumentCommands::Save()
{
    if (Busy())
        return;
    SaveDocument();
}

void DocumentCommands::SaveDocument()
{
    if (module_.fileName.isEmpty()) {
        const QString path = TakeDialogName(ShowSaveDialog(module_, &form_));
        if (path.isEmpty())
            return;
        // The name becomes the document's only once the file holds the document.
        if (WriteConfigFile(path)) {
            module_.fileName = path;
            module_.modified = false;
        }
        return;
    }
    if (WriteConfigFile(module_.fileName))
        module_.modified = false;
}

void DocumentCommands::SaveAs()
{
    if (Busy())
        return;
    const QString previous = module_.fileName;
    module_.fileName.clear();
    SaveDocument();
    if (module_.fileName.isEmpty())
        module_.fileName = previous;
}

std::function<void()> DocumentCommands::SaveCommand()
{
    return [this] { SaveDocument(); };
}

void DocumentCommands::Exit()
{
    if (Busy())
        return;
    form_.close();
}

void DocumentCommands::OpenCommandLine(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return;
    // Save writes back to this name later, whatever the current directory is by then.
    OpenPath(QFileInfo(arguments.at(1)).absoluteFilePath());
}

bool DocumentCommands::ReadConfigFile(const QString& path)
{
    const FileHead head = ReadFileHead(path);
    if (head.error) {
        module_.prompts.Message(&form_, CannotReadFileMessage(path, head.error->reason), QStringLiteral("Open File"),
                                Prompts::Icon::Exclamation);
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(head.bytes.constData());
    const vpe::DecodedFile decoded =
        vpe::DecodeConfigFile(std::span(data, static_cast<std::size_t>(head.bytes.size())));
    if (std::holds_alternative<vpe::RefusedFile>(decoded)) {
        module_.prompts.Message(&form_, CannotOpenFileTypeMessage(), QStringLiteral("Open File"),
                                Prompts::Icon::Exclamation);
        return false;
    }
    if (const auto* image = std::get_if<vpe::ConfigImage>(&decoded))
        form_.ApplyConfigImage(*image);
    else
        form_.ApplyEarlierFormat(std::get<vpe::EarlierFormat>(decoded));
    module_.modified = false;
    return true;
}

bool DocumentCommands::WriteConfigFile(const QString& path)
{
    const vpe::FileBytes bytes = vpe::EncodeConfigFile(form_.BuildConfigImage());
    const std::optional<FileError> error = ReplaceFileContent(
        path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (error) {
        module_.prompts.Message(&form_, CannotWriteFileMessage(path, error->reason), QStringLiteral("Save File"),
                                Prompts::Icon::Exclamation);
        return false;
    }
    return true;
}

bool DocumentCommands::Form_QueryUnload()
{
    // A close asked for during a transfer is refused, not remembered for later.
    if (Busy())
        return false;
    return SavePromptAllows();
}

bool DocumentCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &form_ && event->type() == QEvent::Close && !Form_QueryUnload()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
