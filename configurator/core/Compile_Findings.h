#pragma once
// Values of a configuration's files that the device does not get as the files hold them: a
// number outside the range its window allows (the image keeps its low bits), a code that is
// no entry of its list, a parameter the file leaves out whose default in the image is not
// what the window shows for it (and the CAN bit rate, 1000000 then). The
// images stay what they always were, byte for byte; these findings are what `struttorc
// compile` warns about and what the main window asks about before an update writes anything.
// The rules are the windows' own checks, applied to each value on its own.
#include "Request_Table.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}
struct Param_Set;

struct Compile_Finding {
    std::filesystem::path file;
    int row = 0;                        // row of a request file (1-based); 0 in ParGen.xml
    std::string field;                  // attribute or element
    std::optional<std::string> value;   // its text in the file; nothing when the file leaves it out
    int rule = 0;                       // catalogue entry of what is wrong with it; 0 when left out
    std::string image;                  // what the image gets
    bool operator==(const Compile_Finding&) const = default;
};

// Catalogue entries of the findings' texts.
namespace Compile_Entry {
inline constexpr int Findings_Lead = 866;
inline constexpr int Findings_Question = 867;
inline constexpr int Row_Finding = 868;      // %1 file, %2 row, %3 attribute, %4 value, %5 rule, %6 image
inline constexpr int Element_Finding = 869;  // %1 file, %2 element, %3 value, %4 rule, %5 image
inline constexpr int Missing_Element = 870;  // %1 file, %2 element, %3 image
inline constexpr int Not_A_Code = 871;
inline constexpr int More_Findings = 872;    // %1 how many more
} // namespace Compile_Entry

// The rows of one request file, as the compiler read them into `records` (32 bytes each, the
// first for the first row). Attributes the compiler refuses (missing, not an integer) are its
// errors, not findings.
void Request_File_Findings(Request_Kind kind, const std::filesystem::path& file, std::span<const pugi::xml_node> rows,
                           std::span<const std::uint8_t> records, std::vector<Compile_Finding>& out);

// The elements of ParGen.xml's root that the compiler reads, against the parameters it built
// from them. The heartbeat's elements count only when the compiler turns the heartbeat on; a
// missing element counts only where its default in the image differs from the window's, and
// for CAN_Baud.
void ParGen_Findings(const std::filesystem::path& file, const pugi::xml_node& root, const Param_Set& params,
                     std::vector<Compile_Finding>& out);

// One finding as a line; `catalogue` gives an entry's text. The file by its whole path or by
// its name; a value shown with its control characters written out and cut when long.
std::string Compile_Finding_Text(const Compile_Finding& finding, const std::function<std::string(int entry)>& catalogue,
                                 bool whole_path);

// The main window's question before an update: what is wrong, the first `shown` findings,
// how many more, and whether to update all the same.
std::string Compile_Findings_Question(const std::vector<Compile_Finding>& findings,
                                      const std::function<std::string(int entry)>& catalogue, std::size_t shown = 10);
