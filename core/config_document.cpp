// SPDX-License-Identifier: MIT
#include "core/config_document.h"

#include <cstdint>
#include <span>
#include <utility>

namespace vpe {

DocumentContent ReadDocumentContent(std::string_view bytes, DocumentKind kind)
{
    if (kind == DocumentKind::ReadableText) {
        LabelledImportResult result = ImportLabelledConfigText(bytes);
        if (!result)
            return std::move(result.error());
        return std::move(*result);
    }
    const DecodedFile decoded =
        DecodeConfigFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (const auto* image = std::get_if<ConfigImage>(&decoded))
        return LabelledConfig{*image, {}};
    if (const auto* earlier = std::get_if<EarlierFormat>(&decoded))
        return LabelledConfig{ImageFromEarlierFormat(*earlier), {}};
    return RefusedFile{};
}

}  // namespace vpe
