#pragma once
// ParGen.xml: the communication parameters of a configuration, as the communication
// window shows them (list indexes and edit texts), with their defaults and checks.
#include "Parameter_Lists.h"

#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

struct ParGen_Values {
    // List choices are zero-based indexes; -1 is a list with no entry selected, which is
    // what a stored index outside the list gives (and what a later save stores).
    int CAN_Baud = 9;                    // "1000K"
    bool CAN_EN_HB = false;
    std::string CAN_COB_Time = "1000";
    std::string CAN_COB_HB = "0x101";
    int CAN_COB_Type_HB = 0;             // "CAN 2.0A"
    std::string CAN_NB_HB = "1";
    std::string CAN_Data_HB = "00";
    int Baudrate = 3;                    // "9600"
    int Parita = 0;                      // "NONE"
    std::string Time_Out = "1000";
    std::string Delay_Cyclic = "100";

    bool operator==(const ParGen_Values&) const = default;
};

// Catalogue entries of the checks.
namespace ParGen_Entry {
inline constexpr int Modbus_TimeOut = 422;
inline constexpr int Modbus_Cyclic_Delay = 423;
inline constexpr int HB_Time = 424;
inline constexpr int HB_Cob_11 = 425;
inline constexpr int HB_Cob_29 = 426;
inline constexpr int HB_NByte = 427;
inline constexpr int HB_Data = 428;
inline constexpr int Exit_Without_Saving = 429;
} // namespace ParGen_Entry

// The CAN bit rate shown for a configuration without the file: "250K", what the compiler
// builds for it. (A file without a usable CAN_Baud shows the default "1000K", which the
// compiler builds for that one.)
inline constexpr int CAN_Baud_Without_File = 6;

// A missing file gives the defaults, with the CAN bit rate above; a missing or unusable
// element gives that field's default. A file that is not well-formed XML (or cannot be read) gives the error, naming
// the file, and the values of the elements complete before the place of the error.
struct ParGen_Load {
    ParGen_Values values;
    std::optional<std::string> error;
};
ParGen_Load Read_ParGen_File(const std::filesystem::path& path);

// Read_ParGen_File, throwing std::runtime_error with its error.
ParGen_Values Load_ParGen_File(const std::filesystem::path& path);

// Writes the file whole, atomically: root General_Parameter, the version comment after
// it, the eleven elements in their fixed order. Errors throw with the path in the text.
void Save_ParGen_File(const std::filesystem::path& path, const ParGen_Values& values);
// The document that Save_ParGen_File writes.
void ParGen_Document(const ParGen_Values& values, pugi::xml_document& doc);

// The first failing check's catalogue entry, or nothing when every field passes.
std::optional<int> Controllo_Dati(const ParGen_Values& values);

// True when the heartbeat data text holds exactly num_byte hexadecimal byte tokens.
bool Check_Dati_HB(std::string_view Date_TXT, int num_byte);
