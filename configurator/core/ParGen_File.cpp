/*
 * Maps ParGen.xml to ParGen_Values and back, and checks the values. Read_ParGen_File starts from
 * the defaults and overwrites a field only when its element is present and usable, so a partly
 * parsed document still yields every field it reached. Load_ParGen_File turns the read's error
 * into an exception. Save_ParGen_File builds its document through ParGen_Document and hands it to
 * Save_Xml_File. Controllo_Dati returns the first failing check in a fixed order: the heartbeat
 * checks first, and only while the heartbeat is enabled, then the two Modbus texts.
 */
#include "ParGen_File.h"

#include "HB_Data.h"
#include "Text_To_Int.h"
#include "Xml_File.h"

#include <iterator>
#include <stdexcept>

namespace {

int Index_Or_None(std::int32_t value, std::size_t item_count)
{
    // A negative value, or one at or past item_count, gives -1. For example, with item_count 5, 4
    // gives 4 while 5 and -2 both give -1.
    return value >= 0 && static_cast<std::size_t>(value) < item_count ? value : -1;
}

} // namespace

ParGen_Load Read_ParGen_File(const std::filesystem::path& path)
{
    ParGen_Load load;
    ParGen_Values& values = load.values;
    // With no file there is no error: every default stands except the CAN bit rate, which is set
    // to the value shown for a configuration without the file.
    if (!std::filesystem::exists(path)) {
        values.CAN_Baud = CAN_Baud_Without_File;
        return load;
    }

    pugi::xml_document doc;
    // On an error, doc still holds what was parsed before it, so the lookups below fill the fields
    // found there.
    load.error = Load_Xml_File_Partly(path, doc);
    // When nothing was parsed, root is an empty node whose child lookups all fail, so every
    // default stays.
    const pugi::xml_node root = doc.document_element();

    // Each element on its own: a missing one leaves its default and touches no other.
    auto text_of = [&](const char* name) -> std::optional<std::string> {
        const pugi::xml_node node = root.child(name);
        if (!node) return std::nullopt;
        return std::string(node.text().get());
    };
    auto set_text = [&](const char* name, std::string& field) {
        if (auto text = text_of(name)) field = *text;
    };

    if (auto text = text_of("CAN_Baud"))
        values.CAN_Baud = Index_Or_None(Text_To_Int(*text, 9), std::size(CAN_Baud_Items));
    // Only the exact text "1" enables the heartbeat; any other text, "true" included, disables it.
    if (auto text = text_of("CAN_EN_HB")) values.CAN_EN_HB = *text == "1";
    set_text("CAN_COB_Time", values.CAN_COB_Time);
    set_text("CAN_COB_HB", values.CAN_COB_HB);
    if (auto text = text_of("CAN_COB_Type_HB"))
        values.CAN_COB_Type_HB = Index_Or_None(Text_To_Int(*text, 0), std::size(CAN_HB_Type_Items));
    set_text("CAN_NB_HB", values.CAN_NB_HB);
    set_text("CAN_Data_HB", values.CAN_Data_HB);
    // Unlike CAN_Baud, text that Text_To_Int_Strict rejects leaves the field's default untouched.
    // Only a parsed number outside the list turns into -1.
    if (auto text = text_of("Baudrate"))
        if (auto index = Text_To_Int_Strict(*text))
            values.Baudrate = Index_Or_None(*index, std::size(Modbus_Baud_Items));
    if (auto text = text_of("Parita"))
        if (auto index = Text_To_Int_Strict(*text))
            values.Parita = Index_Or_None(*index, std::size(Modbus_Parity_Items));
    set_text("Time_Out", values.Time_Out);
    set_text("Delay_Cyclic", values.Delay_Cyclic);
    return load;
}

ParGen_Values Load_ParGen_File(const std::filesystem::path& path)
{
    ParGen_Load load = Read_ParGen_File(path);
    if (load.error) throw std::runtime_error(*load.error);
    return load.values;
}

void Save_ParGen_File(const std::filesystem::path& path, const ParGen_Values& values)
{
    pugi::xml_document doc;
    ParGen_Document(values, doc);
    Save_Xml_File(path, doc);
}

void ParGen_Document(const ParGen_Values& values, pugi::xml_document& doc)
{
    // reset drops anything the caller's document held before, so it ends up holding just this
    // content.
    doc.reset();
    pugi::xml_node root = doc.append_child("General_Parameter");
    // The comment is a sibling of the root at document level and comes after it.
    doc.append_child(pugi::node_comment).set_value(Xml_Version_Comment);

    auto add = [&](const char* name, const std::string& text) {
        root.append_child(name).text().set(text.c_str());
    };
    // Indexes are written as plain numbers, -1 included, so an unselected list is stored as -1 and
    // reads back as -1.
    add("CAN_Baud", std::to_string(values.CAN_Baud));
    add("CAN_EN_HB", values.CAN_EN_HB ? "1" : "0");
    add("CAN_COB_Time", values.CAN_COB_Time);
    add("CAN_COB_HB", values.CAN_COB_HB);
    add("CAN_COB_Type_HB", std::to_string(values.CAN_COB_Type_HB));
    add("CAN_NB_HB", values.CAN_NB_HB);
    add("CAN_Data_HB", values.CAN_Data_HB);
    add("Baudrate", std::to_string(values.Baudrate));
    add("Parita", std::to_string(values.Parita));
    add("Time_Out", values.Time_Out);
    add("Delay_Cyclic", values.Delay_Cyclic);
}

std::optional<int> Controllo_Dati(const ParGen_Values& values)
{
    // Heartbeat texts are checked only while the heartbeat is enabled, so a disabled heartbeat may
    // hold any text.
    if (values.CAN_EN_HB) {
        if (!Text_In_Range(values.CAN_COB_Time, 0, 36000000)) return ParGen_Entry::HB_Time;
        // Type index 0 takes the 11-bit identifier range, up to 2047. Every other index, -1
        // included, takes the 29-bit range.
        if (values.CAN_COB_Type_HB == 0) {
            if (!Text_In_Range(values.CAN_COB_HB, 0, 2047)) return ParGen_Entry::HB_Cob_11;
        } else if (!Text_In_Range(values.CAN_COB_HB, 0, 0x1FFFFFFF)) {
            return ParGen_Entry::HB_Cob_29;
        }
        if (!Text_In_Range(values.CAN_NB_HB, 1, 8)) return ParGen_Entry::HB_NByte;
        // The data must hold exactly as many byte tokens as CAN_NB_HB states; for example, "2"
        // needs two tokens.
        if (!Check_Dati_HB(values.CAN_Data_HB, Text_To_Int(values.CAN_NB_HB, -1)))
            return ParGen_Entry::HB_Data;
    }
    if (!Text_In_Range(values.Time_Out, 0, 65535)) return ParGen_Entry::Modbus_TimeOut;
    if (!Text_In_Range(values.Delay_Cyclic, 0, 65535)) return ParGen_Entry::Modbus_Cyclic_Delay;
    return std::nullopt;
}

bool Check_Dati_HB(std::string_view Date_TXT, int num_byte)
{
    const std::vector<std::string_view> tokens = Split_HB_Tokens(Date_TXT);
    // A negative count is taken as zero, and an empty token list fails, so num_byte 0 or below is
    // never accepted.
    if (tokens.empty() || tokens.size() != static_cast<std::size_t>(num_byte < 0 ? 0 : num_byte))
        return false;
    for (std::string_view token : tokens)
        if (!HB_Token_Byte(token)) return false;
    return true;
}
