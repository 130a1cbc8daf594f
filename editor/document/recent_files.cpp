// SPDX-License-Identifier: MIT
#include "editor/document/recent_files.h"

#include <QDir>

namespace vpe::editor {

namespace {

// "a/../b.VPE" and "b.VPE" are one file.
QString Same(const QString& path) { return QDir::cleanPath(path); }

}  // namespace

RecentFiles::RecentFiles(const QStringList& paths)
{
    for (auto stored = paths.crbegin(); stored != paths.crend(); ++stored)
        Add(*stored);
}

void RecentFiles::Add(const QString& path)
{
    if (path.trimmed().isEmpty())
        return;
    Remove(path);
    paths_.prepend(Same(path));
    while (paths_.size() > kMaxCount)
        paths_.removeLast();
}

void RecentFiles::Remove(const QString& path) { paths_.removeAll(Same(path)); }

}  // namespace vpe::editor
