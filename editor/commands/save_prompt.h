// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

namespace vpe::editor {

class Document;
class Prompts;

// Asked before a command replaces or closes a modified document: "Do You Want To Save This
// File?" Yes saves it, No lets the changes go, Cancel keeps them, and so does a Save that did
// not happen (its name was not given or the file could not be written). Labels that the file
// (a .VPE file) cannot hold are named in the question, and Yes then asks for another file.
// Once a file is written the command goes on, even one that holds no labels.
class SavePrompt final {
public:
    // `save` is true when it wrote a file.
    SavePrompt(const Document& document, Prompts& prompts, QWidget& owner, std::function<bool()> save);

    // True when the command that asked may go on.
    bool Allows() const;

private:
    const Document& document_;
    Prompts& prompts_;
    QWidget& owner_;
    std::function<bool()> save_;
};

}  // namespace vpe::editor
