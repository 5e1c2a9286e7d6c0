/*
 * Builds JSON text by plain string concatenation. Json_String quotes and escapes text after
 * repairing its UTF-8. Json_Object collects comma-separated name:value pairs and adds the braces
 * only in Str. Json_Array joins items that are already JSON. Values passed to Raw or Json_Array go
 * in unchecked.
 */
#include "Json_Text.h"

#include "UTF8_Text.h"

#include <cstdio>

std::string Json_String(std::string_view text)
{
    // JSON is UTF-8: a name's bytes that are not valid UTF-8 become U+FFFD.
    std::string out = "\"";
    for (char c : Repair_UTF8(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned char>(c));
                out += esc;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

Json_Object& Json_Object::Field(std::string_view name, std::string_view json)
{
    // A comma goes only between fields, so an object with no fields gives "{}".
    if (!Fields.empty()) Fields += ',';
    Fields += Json_String(name);
    Fields += ':';
    Fields += json;
    return *this;
}

Json_Object& Json_Object::Text(std::string_view name, std::string_view value) { return Field(name, Json_String(value)); }
Json_Object& Json_Object::Number(std::string_view name, long long value) { return Field(name, std::to_string(value)); }
Json_Object& Json_Object::Boolean(std::string_view name, bool value) { return Field(name, value ? "true" : "false"); }
Json_Object& Json_Object::Null(std::string_view name) { return Field(name, "null"); }
Json_Object& Json_Object::Raw(std::string_view name, std::string_view json) { return Field(name, json); }

Json_Object& Json_Object::Merge(const Json_Object& other)
{
    // Merging an empty object adds no stray comma.
    if (!other.Fields.empty()) {
        if (!Fields.empty()) Fields += ',';
        Fields += other.Fields;
    }
    return *this;
}

std::string Json_Array(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An empty vector yields "[]".
        if (i) out += ',';
        out += items[i];
    }
    return out + "]";
}
