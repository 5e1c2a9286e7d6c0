// Entries for the text-level parsers: numbers, command lines, the update tool's
// arguments and options, and the heartbeat data text.
#include "Fuzz_Entries.h"

#include "Adapter_Protocol.h"
#include "Bit_Rate_Option.h"
#include "Byte_Layout.h"
#include "Command_Line.h"
#include "Device_Read_Run.h"
#include "HB_Data.h"
#include "ParGen_File.h"
#include "Text_To_Int.h"
#include "Tool_Integer.h"
#include "Tool_Options.h"
#include "USavebincc.h"
#include "Update_Args.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

// Reads one text with the strict and lenient 32-bit and 64-bit integer readers and checks they
// agree. The fallback -7 makes a lenient reading equal to the strict one with -7 put in for a
// refusal. Either way, a text that strictly reads as -7 also compares equal.
int Fuzz_Text_To_Int(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = As_Text(data, size);
    const auto narrow = Text_To_Int_Strict(text);
    const auto wide = Text_To_Int64_Strict(text);
    Fuzz_Check(Text_To_Int(text, -7) == narrow.value_or(-7), "Text_To_Int differs from its strict form");
    Fuzz_Check(Text_To_Int64(text, -7) == wide.value_or(-7), "Text_To_Int64 differs from its strict form");
    // Any text the 32-bit reader takes must also be taken by the 64-bit reader. The 32-bit value
    // may be the 64-bit one cut to its low half.
    if (narrow) {
        Fuzz_Check(wide.has_value(), "a text read over 32 bits is refused over 64 bits");
        // The compiler keeps the low 32 bits of the 64-bit reading: they must be the 32-bit value.
        Fuzz_Check(static_cast<std::int32_t>(static_cast<std::uint32_t>(*wide)) == *narrow,
                   "low 32 bits of the 64-bit reading differ from the 32-bit reading");
        // The exact match is required only inside the int32 range. For example, a 64-bit reading
        // of 4294967295 has low 32 bits giving -1, so a 32-bit reading of -1 passes the check
        // above and skips this one.
        if (*wide >= std::numeric_limits<std::int32_t>::min() && *wide <= std::numeric_limits<std::int32_t>::max())
            Fuzz_Check(*wide == *narrow, "a value that fits reads differently over 32 and 64 bits");
        // Every value read must come back from its plain decimal spelling. So the strict reader
        // has to accept what std::to_string writes, including a leading minus.
        Fuzz_Check(Text_To_Int_Strict(std::to_string(*narrow)) == narrow, "a value does not read back from its decimal text");
    }
    if (wide)
        Fuzz_Check(Text_To_Int64_Strict(std::to_string(*wide)) == wide, "a 64-bit value does not read back from its decimal text");
    // The tool reader has its own round trip. Its result is compared as a whole, so a refused
    // decimal text would fail the check too.
    if (const auto tool = Tool_Integer(text))
        Fuzz_Check(Tool_Integer(std::to_string(*tool)) == tool, "a tool integer does not read back from its decimal text");
    return 0;
}

// Splits the input as a command line, quotes each piece again, joins them with single spaces, and
// requires the join to split back into the same list.
int Fuzz_Command_Line(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> args = Split_Command_Line(As_Text(data, size));
    std::string joined;
    for (const std::string& arg : args) {
        // The splitter must never yield an empty argument. So text such as a pair of quotes with
        // nothing between them gives no element, and the round trip compares lists without empty
        // entries.
        Fuzz_Check(!arg.empty(), "an empty argument was returned");
        // What the configurator builds: arguments quoted with the shared rule, joined by one space.
        if (!joined.empty()) joined += ' ';
        joined += Quote_Argument(arg);
    }
    // Equality of whole vectors also checks the count and order of arguments, not just their text.
    Fuzz_Check(Split_Command_Line(joined) == args, "quoting and joining the arguments does not split back to them");
    return 0;
}

// Feeds NUL-separated arguments to the update tool's parser and to the program-argument reader,
// checking flag rules and how arguments arrive.
int Fuzz_Update_Args(const std::uint8_t* data, std::size_t size)
{
    // NUL separates the arguments as the operating system hands them over.
    std::vector<std::string> args;
    std::string_view rest = As_Text(data, size);
    // The loop always adds at least one element, even for empty input, so args.front() below is
    // valid. For example, "a\0\0b" gives "a", "" and "b", and a trailing NUL adds a final empty
    // argument.
    while (true) {
        const std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    const UpdateArgs parsed = Parse_Update_Args(args);
    // Automatic mode is on exactly when the first argument is non-empty, whatever follows.
    Fuzz_Check(parsed.Given == !args.front().empty(), "automatic mode does not follow the first argument");
    // A read-back flag may only be set together with its matching write flag.
    Fuzz_Check(!parsed.DoFirmwareRead || parsed.DoFirmwareWrite, "firmware read-back without firmware write");
    Fuzz_Check(!parsed.DoProjectRead || parsed.DoProjectWrite, "project read-back without project write");
    if (!parsed.Given)
        Fuzz_Check(!parsed.Requests_Something() && parsed.PortArg.empty(), "no arguments still request work");

    // A program name goes in front as argv[0], as main receives it. The other pointers point into
    // the strings of args, which must stay alive and unmoved until the call returns.
    std::vector<char*> argv{const_cast<char*>("CAN_20958_Update")};
    for (std::string& arg : args) argv.push_back(arg.data());
    const std::vector<std::string> received = Program_Arguments(static_cast<int>(argv.size()), argv.data(), 1);
    // A lone argument holding a space, a tab or a quote is expected to be split by the shared
    // rule. Any other list must arrive unchanged, empty arguments included.
    if (args.size() == 1 && args[0].find_first_of(" \t\"") != std::string::npos)
        Fuzz_Check(received == Split_Command_Line(args[0]), "a single argument is not split by the shared rule");
    else
        Fuzz_Check(received == args, "separate arguments were changed");
    // The result is discarded. The call only lets the sanitizers watch the parser on the received
    // form.
    Parse_Update_Args(received);
    return 0;
}

// Parses NUL-separated options for the command-line tool. It checks the error reporting, the
// hand-off of named runs to the positional parsers, and each argument read as a bit rate.
int Fuzz_Tool_Command(const std::uint8_t* data, std::size_t size)
{
    // NUL separates the arguments as the operating system hands them over.
    std::vector<std::string> args;
    std::string_view rest = As_Text(data, size);
    while (true) {
        const std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    const Tool_Command c = Read_Tool_Command_Line(args);
    // A usage error and a non-empty reason must come together. A reason left over on a successful
    // parse fails too.
    Fuzz_Check((c.action == Tool_Action::Usage_Error) == !c.error.empty(), "a usage error without its reason, or one too many");
    // A run given by name reaches the runs as the positional form they read strictly.
    const bool named = std::find(args.begin(), args.end(), "--port") != args.end() &&
                       std::find(args.begin(), args.end(), "--") == args.end();
    // Named runs count only when --port is given and no "--" ends the options. For example,
    // "--batch --port x" is checked, while "--port x --" is not.
    if (named && c.action != Tool_Action::Usage_Error) {
        std::string error;
        // Each action's own parser must accept the positional list the option reader built. On
        // refusal its error text joins the failure message.
        if (c.action == Tool_Action::Batch)
            Fuzz_Check(Parse_Batch_Args(c.positional, error).has_value(), "a named run that --batch refuses: " + error);
        if (c.action == Tool_Action::Verify)
            Fuzz_Check(Parse_Verify_Args(c.positional, error).has_value(), "a named run that --verify refuses: " + error);
        if (c.action == Tool_Action::Read)
            Fuzz_Check(Parse_Read_Args(c.positional, error).has_value(), "a named run that --read refuses: " + error);
    }
    // Every text taken as a bit rate sets the adapter to that very rate, or searches.
    for (const std::string& text : args) {
        std::string error;
        // Every argument is tried as a bit rate, not only the one after --bitrate. A value and an
        // error text must never come back together, and one of them must come back.
        const std::optional<int> index = Can_Index_Of_Bit_Rate(text, error);
        Fuzz_Check(index.has_value() == error.empty(), "a bit rate both taken and refused, or neither");
        // A refused text and index 0 both skip the list and adapter checks.
        if (!index || *index == 0) continue;
        Fuzz_Check(!BitRateName(*index).empty(), "a bit rate that maps to no list item");
        // The rate for the index, in decimal, must appear in the text of rates the adapter can be
        // set to.
        Fuzz_Check(Settable_Bit_Rates().find(std::to_string(Adapter_Rate_Of(*index))) != std::string::npos,
                   "a bit rate the adapter cannot be set to was taken");
    }
    return 0;
}

// Splits heartbeat data text into tokens and checks that the window's check and the compiler's
// reader agree on that text.
int Fuzz_HB_Data(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = As_Text(data, size);
    const std::vector<std::string_view> tokens = Split_HB_Tokens(text);
    // With no tokens, all_bytes starts false, so empty or all-space text must be refused by the
    // check.
    bool all_bytes = !tokens.empty();
    for (std::string_view token : tokens) {
        Fuzz_Check(!token.empty(), "an empty heartbeat token");
        Fuzz_Check(token.find(' ') == std::string_view::npos, "a heartbeat token holds a space");
        // Tokens are views into the input, not copies, so each must lie inside its bounds.
        Fuzz_Check(token.data() >= text.data() && token.data() + token.size() <= text.data() + text.size(),
                   "a heartbeat token points outside the text");
        all_bytes = all_bytes && HB_Token_Byte(token).has_value();
    }
    const int count = static_cast<int>(tokens.size());
    // The window's check and the compiler's reading must agree, so what the window lets
    // through always compiles.
    Fuzz_Check(Check_Dati_HB(text, count) == all_bytes, "the heartbeat check disagrees with its tokens");
    // A count one above the real number of tokens must always be refused, even when every token is
    // a byte.
    Fuzz_Check(!Check_Dati_HB(text, count + 1), "the heartbeat check accepts a wrong byte count");
    auto compiler = std::make_unique<Bin_Compiler>();
    // The compiler accepts the same texts as the check but at most 8 bytes. For example, nine
    // valid byte tokens pass Check_Dati_HB, yet Read_Data_HB must return false.
    Fuzz_Check(compiler->Read_Data_HB(count, text) == (all_bytes && count <= 8),
               "the compiler reads the heartbeat data differently from the window's check");
    return 0;
}
