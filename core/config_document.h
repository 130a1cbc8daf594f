// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <variant>

#include "core/config_file.h"
#include "core/config_text.h"

namespace vpe {

// The two kinds of file a configuration is opened from, told apart by the file's name.
enum class DocumentKind { ConfigFile, ReadableText };

// What the bytes of a file hold as a document: a configuration with its labels (an
// earlier-format file on the default configuration, without labels), or why there is none:
// the text's fault and its place, or a file of neither format.
using DocumentContent = std::variant<LabelledConfig, TextError, RefusedFile>;
DocumentContent ReadDocumentContent(std::string_view bytes, DocumentKind kind);

}  // namespace vpe
