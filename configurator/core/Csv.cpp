/*
 * Reads and writes delimiter-separated text. Parse_Csv walks the text once, counting physical
 * lines through quoted line breaks so that each record knows where it began. Detect_Csv_Delimiter
 * looks only at the first line. Csv_Line and Csv_Field quote fields as Parse_Csv reads them, and
 * Formula_Guarded and Formula_Unguarded add and take away the same single apostrophe.
 */
#include "Csv.h"

#include <array>

namespace {

// The length of the line end at `at`, or 0.
std::size_t Line_End(std::string_view text, std::size_t at)
{
    // Callers only pass an `at` within the text.
    if (text[at] == '\n') return 1;
    if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return 0;
}

// Whether `text` is apostrophes (`quotes` of them at least) and then a character a
// spreadsheet starts a formula with.
bool Formula_Behind_Quotes(std::string_view text, std::size_t quotes)
{
    const std::size_t first = text.find_first_not_of('\'');
    // Fewer apostrophes than `quotes` never match. "=x" is guarded to "'=x", and "'=x" to "''=x";
    // unguarding each takes one apostrophe away, giving back "=x" and "'=x".
    if (first == std::string_view::npos || first < quotes) return false;
    return std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

} // namespace

Csv_Text Parse_Csv(std::string_view text, char delimiter)
{
    Csv_Text out;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        Csv_Record record{line, {}};
        std::string field;
        bool record_done = false;
        while (!record_done) {
            // A quote opens a quoted field only as its first character; elsewhere it is an
            // ordinary character.
            if (i < text.size() && text[i] == '"' && field.empty()) {
                // A quoted field: up to the lone closing quote.
                const int opened = line;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // A line break inside quotes is kept as written, CR LF as two bytes, and still
                    // counts as a line so that later records report the lines they begin on.
                    if (const std::size_t end = Line_End(text, i)) {
                        field.append(text.substr(i, end));
                        i += end;
                        ++line;
                        continue;
                    }
                    field += text[i++];
                }
                // An unclosed quote ends the reading: the records before it are returned, the one
                // being read is dropped.
                if (!closed) {
                    out.open_quote_line = opened;
                    return out;
                }
            }
            // The unquoted part of the field (or what follows a closing quote).
            while (i < text.size() && text[i] != delimiter && Line_End(text, i) == 0) field += text[i++];
            record.fields.push_back(std::move(field));
            field.clear();
            // A last record without a line end is kept. A final line end leaves i at the end, so
            // no empty record follows; a trailing delimiter, as in "a,", still gives an empty last
            // field.
            if (i >= text.size()) {
                record_done = true;
            } else if (text[i] == delimiter) {
                ++i;
            } else {
                i += Line_End(text, i);
                ++line;
                record_done = true;
            }
        }
        out.records.push_back(std::move(record));
    }
    return out;
}

char Detect_Csv_Delimiter(std::string_view text)
{
    static constexpr std::array<char, 3> candidates = {',', ';', '\t'};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Counting stops at the first line end outside quotes.
        if (c == '"') quoted = !quoted;   // a doubled quote toggles twice
        else if (!quoted && Line_End(text, i)) break;
        else if (!quoted)
            for (std::size_t k = 0; k < candidates.size(); ++k) counts[k] += c == candidates[k];
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < candidates.size(); ++k)
        if (counts[k] > counts[best]) best = k;
    return candidates[best];
}

std::string Csv_Field(std::string_view value, char delimiter)
{
    // A field without the delimiter, a quote or a line break goes out bare; otherwise it is quoted
    // with each quote doubled: a"b becomes "a""b".
    if (value.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string Csv_Line(const std::vector<std::string>& fields, char delimiter, std::string_view line_end)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += delimiter;
        out += Csv_Field(fields[i], delimiter);
    }
    out += line_end;
    return out;
}

std::string Formula_Guarded(std::string_view value)
{
    return Formula_Behind_Quotes(value, 0) ? "'" + std::string(value) : std::string(value);
}

std::string Formula_Unguarded(std::string_view field)
{
    return Formula_Behind_Quotes(field, 1) ? std::string(field.substr(1)) : std::string(field);
}
