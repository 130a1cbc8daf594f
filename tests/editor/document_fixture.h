// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/config_file.h"
#include "core/config_image.h"
#include "editor/commands/document_commands.h"
#include "editor_fixture.h"

namespace vpe::editor {

inline QByteArray FileBytesOf(const vpe::ConfigImage& image)
{
    const vpe::FileBytes bytes = vpe::EncodeConfigFile(image);
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The editor of start-up, its document commands and a scratch folder.
struct DocumentFixture : EditorFixture {
    QTemporaryDir dir;
    DocumentCommands& commands = editor.Documents();

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A file holding `image`, written beside the others.
    QString SampleFile(const QString& name, const vpe::ConfigImage& image = SampleImage()) const
    {
        QString path = Path(name);
        WriteBytes(path, FileBytesOf(image));
        return path;
    }

    // The save prompts shown so far.
    int SavePrompts() const
    {
        int n = 0;
        for (const FakePrompts::Shown& shown : prompts.messages)
            n += shown.title == QLatin1String("Save File?") ? 1 : 0;
        return n;
    }

    // A user's change: one box clicked.
    void Modify() const
    {
        RowOf(*window, 5).repeat->click();
        QVERIFY(document.Modified());
    }
};

}  // namespace vpe::editor
