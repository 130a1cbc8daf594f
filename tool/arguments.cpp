// SPDX-License-Identifier: MIT
#include "tool/arguments.h"

#include "core/printable_text.h"

namespace vpe {

std::optional<std::string> Arguments::Value(const std::string& name) const
{
    const auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::variant<Arguments, std::string> ParseArguments(std::span<const std::string> args, const CommandSyntax& syntax)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" names standard input or output, so it is a positional.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const bool isLong = arg.starts_with("--");
        const std::string name = isLong && equals != std::string::npos ? arg.substr(0, equals) : arg;
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& option : syntax.options)
            if (name == option.name || (!option.shortName.empty() && name == option.shortName))
                spec = &option;
        if (!spec)
            return "unknown option '" + PrintableText(name) + "'";
        if (!spec->takesValue) {
            if (name != arg)
                return "option '" + spec->name + "' takes no value";
            parsed.flags.insert(spec->name);
            continue;
        }
        if (name != arg) {
            parsed.values[spec->name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            parsed.values[spec->name] = args[++i];
        } else {
            return "option '" + name + "' needs a value";
        }
    }
    if (parsed.help)
        return parsed;
    for (const OptionSpec& option : syntax.options)
        if (option.required && !parsed.values.contains(option.name))
            return "missing option '" + (option.shortName.empty() ? option.name : option.shortName) + "'";
    if (parsed.positionals.size() < syntax.minPositionals)
        return std::string("missing argument");
    if (parsed.positionals.size() > syntax.maxPositionals)
        return "unexpected argument '" + PrintableText(parsed.positionals[syntax.maxPositionals]) + "'";
    return parsed;
}

}  // namespace vpe
