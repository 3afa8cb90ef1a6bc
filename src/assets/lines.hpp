// The line convention of the game's text files: LF-separated lines, trailing
// ASCII white space stripped, strict UTF-8, comma-separated fields; and the
// strict number parsers their fields go through.
#pragma once

#include "core/media.hpp"

#include <optional>
#include <string>
#include <vector>

namespace osk {

// The lines of a member, numbered from 1 in messages. `file` names the member
// in errors. A final line feed ends the last line and adds no empty one.
std::vector<std::string> text_lines(const Bytes& bytes, const std::string& file);
// Splits at every comma; no quoting, no trimming.
std::vector<std::string> split_fields(const std::string& line);

// One row of a table: its fields, and where it came from for errors.
struct Row {
    std::string file;
    int line = 0;
    std::vector<std::string> fields;

    // Field i as text; a row with fewer fields is an error.
    const std::string& text(std::size_t i) const;
    // Field i as a decimal integer (sign, digits, blanks around).
    int integer(std::size_t i) const;
    // The same, or none where the field is missing or no integer: for a
    // reader that leaves that fault to the line's own check.
    std::optional<int> integer_if(std::size_t i) const;
    // Field i as a decimal real (sign, digits, fraction, exponent, blanks around).
    double real(std::size_t i) const;
    // Field i as a direction, 0 to 7; with `negative_allowed` a number below
    // 0 passes too (a story event's "leave the facing as it is").
    int direction(std::size_t i, bool negative_allowed = false) const;
    // "file line N" for messages.
    std::string where() const;
};

// Whether the bytes start with a UTF-8 byte-order mark, which the game's
// text files never carry: before a first field it would make another name.
bool starts_with_byte_order_mark(const Bytes& bytes);

// The rows of a definition table; one that starts with a byte-order mark
// is an error.
std::vector<Row> table_rows(const Bytes& bytes, const std::string& file);
// The same of a table whose rows have `fields` fields: a row with more is
// refused (a comma inside a text shows as one more field). A row with fewer
// is left to its loader, which names the field it lacks.
std::vector<Row> table_rows(const Bytes& bytes, const std::string& file, std::size_t fields);
// A row of more than `fields` fields from field `first` on is refused,
// naming its line and the counts: "`kind` takes N field(s), found M (a comma
// inside a text?)".
void check_most_fields(const Row& r, const std::string& kind, std::size_t first, std::size_t fields);

// Strict parsers; false when the text is not such a number.
bool parse_integer(const std::string& text, long long& out);
bool parse_real(const std::string& text, double& out);

}  // namespace osk
