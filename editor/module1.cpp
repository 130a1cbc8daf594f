// SPDX-License-Identifier: MIT
#include "editor/module1.h"

#include <cstdlib>

Module1::Module1(Prompts& prompts_, vpe::HidLibrary& hid_)
    : prompts(prompts_), hid(hid_), endProgram([](int status) { std::exit(status); })
{
}
