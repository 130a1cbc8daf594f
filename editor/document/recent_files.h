// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

namespace vpe::editor {

// The files of File > Open Recent: newest first, each once, at most kMaxCount.
class RecentFiles final {
public:
    static constexpr int kMaxCount = 8;

    RecentFiles() = default;
    // Takes a stored list as it is, less blanks, repeats and what is past the limit.
    explicit RecentFiles(const QStringList& paths);

    const QStringList& Paths() const { return paths_; }
    // `path` goes to the top; an older entry of the same file goes.
    void Add(const QString& path);
    void Remove(const QString& path);

private:
    QStringList paths_;
};

}  // namespace vpe::editor
