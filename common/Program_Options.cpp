/*
 * Reads a command line against a table of Option_Spec rows in one pass: Find matches each option
 * to a row's name or alias, a flag is stored as "", and an option with a value takes it after "="
 * or from the next argument. The first failure stops the pass and leaves its message in error,
 * with everything parsed before it kept. Options_Help lays out the same table as usage lines.
 */
#include "Program_Options.h"

#include <algorithm>

namespace {

const Option_Spec* Find(std::span<const Option_Spec> table, const std::string& name)
{
    // Rows are tried in table order, so if two rows share a name or alias the first one wins.
    for (const Option_Spec& o : table)
        if (name == o.name || (o.alias && name == o.alias))
            return &o;
    return nullptr;
}

bool Is_Option(const std::string& arg)
{
    // A lone "-" is not an option and stays positional.
    return arg.size() > 1 && arg[0] == '-';
}

} // namespace

std::string Parsed_Options::Value(const std::string& name) const
{
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

Parsed_Options Parse_Options(const std::vector<std::string>& args, std::span<const Option_Spec> table,
                             bool stop_at_positional)
{
    Parsed_Options r;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_end || !Is_Option(arg)) {
            r.positional.push_back(arg);
            // With stop_at_positional, the first positional ends the options: ["sub", "--x"] gives
            // two positionals, and "--x" is never looked up.
            options_end = options_end || stop_at_positional;
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        // Only a long form splits at the first '=': "--log=a=b" gives the value "a=b", while
        // "-l=x" is looked up whole and fails as unknown.
        const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        const Option_Spec* option = Find(table, name);
        if (!option) {
            r.error = "unknown option " + name;
            return r;
        }
        if (!option->value_name) {
            if (eq != std::string::npos) {
                r.error = std::string(option->name) + " takes no value";
                return r;
            }
            r.values[option->name] = "";
            continue;
        }
        if (eq != std::string::npos) {
            r.values[option->name] = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && Is_Option(args[i + 1])) {
            // "--log --json": a forgotten value, not a file named "--json". A value that really
            // begins with "-" is given after "=".
            r.error = std::string(option->name) + " needs a value (" + option->value_name + "), not the option " +
                      args[i + 1];
            return r;
        } else if (i + 1 < args.size()) {
            r.values[option->name] = args[++i];
        } else {
            r.error = std::string(option->name) + " needs a value (" + option->value_name + ")";
            return r;
        }
        // An empty value, as in "--log=" or an empty next argument, is refused like a missing one.
        // A value option in values therefore always holds non-empty text.
        if (r.values[option->name].empty()) {
            r.error = std::string(option->name) + " needs a value (" + option->value_name + ")";
            return r;
        }
    }
    return r;
}

std::string Options_Help(std::span<const Option_Spec> table)
{
    std::string out;
    for (const Option_Spec& o : table) {
        std::string left = "  ";
        if (o.alias)
            left += std::string(o.alias) + ", ";
        left += o.name;
        if (o.value_name)
            left += std::string(" ") + o.value_name;
        // Entries shorter than 24 characters are padded to a help column at 24. Longer ones are
        // not cut; their help follows two spaces later.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        out += left + o.help + "\n";
    }
    return out;
}
