/*
 * Turns what the comparison before a write found for one image into two forms: a sentence for the
 * window and the batch output, and a JSON object for the log. Both read the same Image_Comparison.
 * The sentence picks one case, while the JSON adds every field that is set.
 */
#include "Image_Comparison.h"

#include "Json_Text.h"
#include "Path_Text.h"

#include <cstdio>
#include <filesystem>

namespace {
std::string Hex(std::uint64_t value, int width)
{
    char text[32];
    // The star takes the width from the argument, so Hex(16, 4) gives "0x0010"; a wider value is
    // printed whole, not cut.
    std::snprintf(text, sizeof text, "0x%0*llX", width, static_cast<unsigned long long>(value));
    return text;
}

std::string Name_Of(const Image_Comparison& c)
{
    const std::string name = Text_Of(Path_Of(c.Path).filename());
    // When the path yields no file name, the image's name stands in.
    return name.empty() ? c.Image : name;
}
}

std::string Comparison_Text(const Image_Comparison& c)
{
    const std::string name = Name_Of(c);
    const Match_Figures& f = c.Figures;
    // The order decides the sentence: a skip wins over an error, an error over a differing record,
    // and that over a byte offset; with none of them set, the comparison ended short.
    if (c.Skipped)
        return name + " is already on the device (" + std::to_string(f.Compared) + " bytes compared, all equal): not written";
    if (!c.Error.empty()) return name + " could not be compared with the device (" + c.Error + "): writing it";
    if (c.Record_Differs)
        return name + (c.Image == "firmware" ? " differs from the device's firmware record" : " differs from the device in its checksum") +
               ": writing it";
    if (f.Difference)
        return name + " differs from the device at offset " + Hex(*f.Difference, 4) + " (file " + Hex(f.Expected_Byte, 2) +
               ", device " + (f.Device_Byte < 0 ? std::string("none") : Hex(f.Device_Byte, 2)) + "): writing it";
    return name + " was not compared whole: writing it";
}

std::string Comparison_Json(const Image_Comparison& c)
{
    Json_Object o;
    o.Text("image", c.Image).Text("path", c.Path).Text("result", c.Skipped ? "skipped, equal" : "written");
    o.Number("bytes", static_cast<long long>(c.Figures.Size)).Number("compared", static_cast<long long>(c.Figures.Compared));
    if (c.Record_Differs) o.Text("record", "differs");
    if (c.Figures.Difference) {
        o.Number("first_difference", static_cast<long long>(*c.Figures.Difference));
        if (c.Figures.Expected_Byte >= 0) o.Text("file_byte", Hex(c.Figures.Expected_Byte, 2));
        if (c.Figures.Device_Byte >= 0) o.Text("device_byte", Hex(c.Figures.Device_Byte, 2));
    }
    if (!c.Error.empty()) o.Text("error", c.Error);
    return o.Str();
}
