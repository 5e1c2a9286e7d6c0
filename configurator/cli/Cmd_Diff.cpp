// diff: what writing one side's device images over the other's would change, field by field.
#include "Commands.h"

#include "Control_Chars.h"
#include "Diff_Side.h"
#include "Path_Text.h"
#include "ULanguage.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// Printed on stderr with exit 2 when there are not exactly two sides.
const char* const Diff_Usage =
    "Usage: struttorc diff [--json] A B\n"
    "  Shows field by field what writing B's device images over A's would change: the\n"
    "  parameters of bank_PG.bin by their names in ParGen.xml, the requests of bank_Polls.bin\n"
    "  by table, row and column. A and B are each the name of a configuration of the\n"
    "  workspace, a configuration folder (compiled in memory, nothing written), or a folder\n"
    "  holding bank_PG.bin and bank_Polls.bin (as CAN_20958_Update --read saves them, or a\n"
    "  configuration's bin folder). --json prints one JSON object per change.\n"
    "  Exit 0 when they are equal, 1 when they differ, 2 on trouble.\n";

constexpr int Equal = 0, Different = 1, Trouble = 2;

// A side to compare, with the heading line that text mode prints above the changes.
struct Named_Side {
    std::string heading;   // "a: configuration "Plant A" (/ws/PROJECTS/Plant A), compiled in memory"
    Diff_Side side;
};

// Throws std::runtime_error with the reason when the argument names nothing to compare.
Named_Side Load_Side(const char* name, const std::string& arg)
{
    // A failure is thrown, not returned, so Diff's catch turns it into exit 2.
    std::string why;
    const std::optional<std::string> folder = Configuration_Folder(arg, why);
    if (!folder) throw std::runtime_error(why);
    Named_Side named{std::string(name) + ": ", Folder_Side(Path_Of(*folder))};
    // Visible_Text keeps control characters typed in the argument from acting on the terminal.
    const std::string shown = Visible_Text(arg);
    // The heading tells how the side was found: a folder of images, a folder given as a path (the
    // resolved folder equals the argument), or a name resolved to its folder, e.g. "b" and name
    // Plant A give `b: configuration "Plant A" (…), compiled in memory`.
    if (!named.side.compiled) named.heading += "images in " + shown + " (bank_PG.bin, bank_Polls.bin)";
    else if (*folder == arg) named.heading += "configuration folder " + shown + ", compiled in memory";
    else named.heading += "configuration \"" + shown + "\" (" + Visible_Text(*folder) + "), compiled in memory";
    return named;
}

int Diff(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    // --json may stand anywhere; every other argument is a side, taken in order.
    bool json = false;
    std::vector<std::string> sides;
    for (const std::string& arg : args) {
        if (arg == "--json") json = true;
        else sides.push_back(arg);
    }
    if (sides.size() != 2) {
        err << Diff_Usage;
        return Trouble;
    }
    try {
        // a is loaded before b, so when both fail only a's reason is printed.
        const Named_Side a = Load_Side("a", sides[0]);
        const Named_Side b = Load_Side("b", sides[1]);

        Message_Catalogue catalogue;
        catalogue.Load_Builtin();
        // Findings and warnings of both sides go to stderr ahead of the comparison, which keeps
        // stdout for the changes alone.
        for (const Named_Side* s : {&a, &b}) {
            for (const Compile_Finding& finding : s->side.findings)
                err << "struttorc diff: warning: "
                    << Compile_Finding_Text(finding, [&](int entry) { return catalogue.Get(entry); }, true) << "\n";
            for (const std::string& warning : s->side.warnings) err << "struttorc diff: warning: " << warning << "\n";
        }

        // Each change describes what writing b's images over a's would do.
        const std::vector<Image_Change> changes = Compare_Images(a.side.Images(), b.side.Images());
        const bool compiled = a.side.compiled || b.side.compiled;
        if (json) {
            for (const Image_Change& change : changes) out << Change_Json(change).Str() << "\n";
            // In JSON mode the note goes to stderr so stdout holds nothing but one JSON object per
            // line.
            if (compiled) err << "struttorc diff: note: " << Compared_As_Compiled_Note << "\n";
        } else {
            out << a.heading << "\n" << b.heading << "\n" << Changes_Text(changes) << Changes_Count_Text(changes.size()) << "\n";
            if (compiled) out << "note: " << Compared_As_Compiled_Note << "\n";
        }
        out.flush();
        // An empty change list gives 0 even when warnings were printed.
        return changes.empty() ? Equal : Different;
    } catch (const std::exception& e) {
        err << "struttorc diff: " << e.what() << "\n";
        return Trouble;
    }
}

const Register_Command diff_command{"diff", "[--json] A B",
                                    "show field by field what writing B's device images over A's would change "
                                    "(configurations, configuration folders or folders of images)",
                                    &Diff};

} // namespace
