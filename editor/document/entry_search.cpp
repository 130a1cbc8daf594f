// SPDX-License-Identifier: MIT
#include "editor/document/entry_search.h"

#include <algorithm>

namespace vpe::editor {

std::vector<int> FindEntries(const QString& text, const EntryLabels& labels, int entryCount)
{
    std::vector<int> found;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return found;
    const int count = std::clamp(entryCount, 0, kEntryCount);
    for (int entry = 0; entry < count; ++entry) {
        const QString name = QString::fromLatin1(EntryName(entry));
        const QString label = QString::fromStdString(labels.at(static_cast<std::size_t>(entry)));
        if (name.contains(wanted, Qt::CaseInsensitive) || label.contains(wanted, Qt::CaseInsensitive))
            found.push_back(entry);
    }
    return found;
}

std::optional<int> NextMatch(const std::vector<int>& matches, std::optional<int> current)
{
    if (matches.empty())
        return std::nullopt;
    const auto at = current ? std::find(matches.begin(), matches.end(), *current) : matches.end();
    if (at == matches.end() || std::next(at) == matches.end())
        return matches.front();
    return *std::next(at);
}

}  // namespace vpe::editor
