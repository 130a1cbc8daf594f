// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace vpe::editor {

class Document;
class Prompts;

// Asks for the key of `entry` over `parent`, naming the entry and marking the key it holds,
// and gives the document the answer; a cancelled choice changes nothing.
void ChooseKey(Document& document, Prompts& prompts, QWidget* parent, int entry);

}  // namespace vpe::editor
