// SPDX-License-Identifier: MIT
#include "editor/views/editor_context.h"

#include <cstdlib>

namespace vpe::editor {

EditorContext::EditorContext(Prompts& prompts_, HidLibrary& hid_)
    : prompts(prompts_), hid(hid_), endProgram([](int status) { std::exit(status); })
{
}

}  // namespace vpe::editor
