// SPDX-License-Identifier: MIT
#include "editor/form1.h"
#include "editor/key_button.h"
#include "editor/module1.h"
#include "editor/prompts.h"

// Stores the chosen key code on the clicked button. A negative code changes neither button nor
// modified flag, but focus moves to focusPanel either way.
void Form1::KeyButton_Click(KeyButton* button, QWidget* focusPanel)
{
    module_.SelectedKeyCode = static_cast<float>(module_.prompts.ChooseKey(this));
    const int code = static_cast<int>(module_.SelectedKeyCode);
    if (code >= 0) {
        module_.modified = true;
        button->SetKey(code);
    }
    focusPanel->setFocus();
}
