#pragma once
// JSON text that both programs write: struttorc's image dumps and the update tool's log and
// events.
#include <string>
#include <string_view>
#include <vector>

// A JSON string literal of `text` (quotes included), valid UTF-8 whatever bytes `text`
// holds: each byte that is not part of a valid UTF-8 sequence is written as U+FFFD.
std::string Json_String(std::string_view text);

// One JSON object on one line, built field by field in the order given.
class Json_Object {
public:
    Json_Object& Text(std::string_view name, std::string_view value);
    Json_Object& Number(std::string_view name, long long value);
    Json_Object& Boolean(std::string_view name, bool value);
    Json_Object& Null(std::string_view name);
    // `json` is already JSON (an object, an array, a number).
    Json_Object& Raw(std::string_view name, std::string_view json);
    // The fields of `other` after those given so far.
    Json_Object& Merge(const Json_Object& other);
    std::string Str() const { return "{" + Fields + "}"; }

private:
    Json_Object& Field(std::string_view name, std::string_view json);
    std::string Fields;
};

// "[a,b,...]" of items that are already JSON.
std::string Json_Array(const std::vector<std::string>& items);
