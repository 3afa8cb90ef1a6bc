/*
 * Turns the raw bytes of a text member into lines, fields and numbers, refusing malformed input
 * with a DataError that names the file and line. For a table, the bytes become lines, each line is
 * split at its commas, and the result is kept in a Row that knows where it came from. Numbers are
 * parsed only when a caller asks a Row for a field, so a malformed number surfaces at that access
 * and not while the table is being split. Nothing is kept between calls.
 */
#include "assets/lines.hpp"

#include "core/defs.hpp"
#include "core/error.hpp"

#include <charconv>
#include <climits>
#include <cmath>

namespace osk {

namespace {

// A fixed set, independent of the locale. Bytes of 0x80 and up never match, so trimming cannot cut
// into a multi-byte character.
bool ascii_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool valid_utf8(const std::string& s) {
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // 0xC0 and 0xC1 are left out above because they could only begin overlong forms of
            // ASCII, so two-byte sequences need no range check below.
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut short by the end of the line is refused before its missing bytes are
        // read.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Lead bytes alone do not rule these out: E0 80 80 decodes to 0, ED A0 80 to the surrogate
        // 0xD800, and F4 90 80 80 to 0x110000.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string trimmed(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && ascii_space(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && ascii_space(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// Moves `i` past a run of digits, possibly empty, and tells whether there was one; `i` is left on
// the first other character, where the caller goes on.
bool digits(const std::string& s, std::size_t& i) {
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
}

}  // namespace

std::vector<std::string> text_lines(const Bytes& bytes, const std::string& file) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        std::string line(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                         bytes.begin() + static_cast<std::ptrdiff_t>(end));
        while (!line.empty() && ascii_space(static_cast<unsigned char>(line.back()))) line.pop_back();
        // The line is not yet in `lines`, hence the + 1. Blank lines are kept too, so the count
        // stays true to the file.
        if (!valid_utf8(line)) throw DataError(file + " line " + std::to_string(lines.size() + 1), ": not valid UTF-8");
        lines.push_back(std::move(line));
        // Steps over the line feed: for "a\n" this gives 2, the size, and the loop ends without an
        // extra empty line.
        start = end + 1;
    }
    return lines;
}

// Gives at least one field: an empty line yields one empty field, and "a,,b" yields three, the
// middle one empty.
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

bool starts_with_byte_order_mark(const Bytes& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

std::vector<Row> table_rows(const Bytes& bytes, const std::string& file) {
    // A table's first field is a name or a number: a mark before it would
    // make it another one.
    if (starts_with_byte_order_mark(bytes))
        throw DataError(file + " line 1", ": a byte-order mark before the first field");
    std::vector<Row> rows;
    int number = 0;
    for (auto& line : text_lines(bytes, file)) rows.push_back(Row{file, ++number, split_fields(line)});
    return rows;
}

std::vector<Row> table_rows(const Bytes& bytes, const std::string& file, std::size_t fields) {
    std::vector<Row> rows = table_rows(bytes, file);
    for (const Row& r : rows) check_most_fields(r, "a row", 0, fields);
    return rows;
}

void check_most_fields(const Row& r, const std::string& kind, std::size_t first, std::size_t fields) {
    // Compared as a sum because the sizes are unsigned: subtracting `first` from a shorter row
    // would wrap. Past this line the subtraction in the message cannot. With `first` 2 and
    // `fields` 3, a row of 6 is refused as "found 4".
    if (r.fields.size() <= first + fields) return;
    throw DataError(r.where(), ": " + kind + " takes " + std::to_string(fields) + " field(s), found " +
                                   std::to_string(r.fields.size() - first) + " (a comma inside a text?)");
}

// A missing or non-integer field already throws in `integer`. An allowed negative is returned
// unchanged, not folded to -1.
int Row::direction(std::size_t i, bool negative_allowed) const {
    const int d = integer(i);
    if (d >= DIRECTION_COUNT || (d < 0 && !negative_allowed))
        throw DataError(where(),
                        " field " + std::to_string(i) + ": direction " + std::to_string(d) + " is not one of 0 to 7");
    return d;
}

std::string Row::where() const { return file + " line " + std::to_string(line); }

// The reference points into this row, so it must not outlive the row or a change to its fields.
const std::string& Row::text(std::size_t i) const {
    if (i >= fields.size())
        throw DataError(where(),
                        ": " + std::to_string(fields.size()) + " field(s), field " + std::to_string(i) + " is missing");
    return fields[i];
}

int Row::integer(std::size_t i) const {
    long long v = 0;
    // `text` throws on a missing field first, so `fields[i]` in the message exists. The range test
    // comes before the narrowing: 2147483648 parses but is refused here.
    if (!parse_integer(text(i), v) || v < INT_MIN || v > INT_MAX)
        throw DataError(where(), " field " + std::to_string(i) + ": \"" + fields[i] + "\" is not an integer");
    return static_cast<int>(v);
}

std::optional<int> Row::integer_if(std::size_t i) const {
    long long v = 0;
    if (i >= fields.size() || !parse_integer(fields[i], v) || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

double Row::real(std::size_t i) const {
    double v = 0;
    if (!parse_real(text(i), v))
        throw DataError(where(), " field " + std::to_string(i) + ": \"" + fields[i] + "\" is not a number");
    return v;
}

bool parse_integer(const std::string& text, long long& out) {
    const std::string s = trimmed(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // The sign is skipped because from_chars takes no leading '+'; it is applied at the end.
    std::size_t digits_at = i;
    if (!digits(s, i) || i != s.size()) return false;
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data() + digits_at, s.data() + s.size(), v);
    // Digits alone can still overflow a long long, which from_chars reports through `ec`. `out` is
    // written only on success.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = s[0] == '-' ? -v : v;
    return true;
}

bool parse_real(const std::string& text, double& out) {
    const std::string s = trimmed(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t number_at = i;
    bool whole = digits(s, i);
    bool fraction = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        fraction = digits(s, i);
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (!whole && !fraction) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits(s, i)) return false;
    }
    if (i != s.size()) return false;
    double v = 0;
    // The scan above has fixed the grammar, so words from_chars would accept, such as "inf" and
    // "nan", never get here. "-.5e1" is read from ".5e1" as 5 and returned as -5.
    auto [p, ec] = std::from_chars(s.data() + number_at, s.data() + s.size(), v, std::chars_format::general);
    if (p != s.data() + s.size() || ec != std::errc()) return false;
    if (!std::isfinite(v)) return false;
    out = s[0] == '-' ? -v : v;
    return true;
}

}  // namespace osk
