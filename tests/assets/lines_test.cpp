/*
 * Feeds short byte strings to the text readers and pins what comes back. Bytes are cut into lines
 * by text_lines, a line into fields by split_fields, and table_rows gives rows that remember their
 * line number for error words. The last two tests fix which field texts parse_integer and
 * parse_real take as numbers. Several tests compare messages word for word, so rewording an error
 * breaks them.
 */
#include "assets/lines.hpp"

#include "core/error.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

// Copies by iterator range, so the length comes from the string and no terminator is added.
Bytes b(const std::string& s) { return {s.begin(), s.end()}; }

TEST(LineConvention, Cases) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A line feed closes a line and text after the last one still counts: "a\n\n" is "a" and "",
    // while "a\n" would be "a" alone. In "a\n \t\r\n" the second line loses blank, tab and CR and
    // stays as "".
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"final line feed adds no line", "a,b\nc,d\n", {"a,b", "c,d"}},
        {"no final line feed", "a,b\nc,d", {"a,b", "c,d"}},
        {"CRLF reads like LF", "a,b\r\nc,d\r\n", {"a,b", "c,d"}},
        {"a lone CR ends no line", "a\rb\n", {"a\rb"}},
        {"trailing blanks and tabs go", "a,b \t \nc", {"a,b", "c"}},
        {"leading and inner blanks stay", "  a , b\n", {"  a , b"}},
        {"a trailing U+3000 stays", "名前\u3000\n", {"名前\u3000"}},
        {"a blank line in the middle is a line", "a\n\nb\n", {"a", "", "b"}},
        {"a final blank line is a line", "a\n\n", {"a", ""}},
        {"white space only is an empty line", "a\n \t\r\n", {"a", ""}},
        {"a byte-order mark is kept",
         "\xEF\xBB\xBF"
         "a,b\n",
         {"\xEF\xBB\xBF"
          "a,b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(text_lines(b(c.bytes), "t.dat"), c.lines) << c.name;
}

TEST(LineConvention, BadUtf8NamesTableAndLine) {
    // In turn: a byte UTF-8 never uses, an overlong form of a slash, an encoded surrogate, and a
    // three-byte character cut short by the line feed. The good first line proves that the error
    // counts lines.
    for (const std::string bad : {"ok\n\xFF\n", "ok\n\xC0\xAF\n", "ok\n\xED\xA0\x80\n", "ok\n\xE3\x81\n"}) {
        try {
            text_lines(b(bad), "item.dat");
            ADD_FAILURE() << "accepted bad UTF-8";
        } catch (const DataError& e) {
            EXPECT_STREQ(e.what(), "item.dat line 2: not valid UTF-8");
        }
    }
}

TEST(LineConvention, FieldsSplitAtEveryComma) {
    // The number of fields is the number of commas plus one, so an empty line is one empty field
    // and "a," ends in one. Blanks after a comma stay in the field.
    EXPECT_EQ(split_fields("a"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(split_fields(""), (std::vector<std::string>{""}));
    EXPECT_EQ(split_fields("a,,b, c"), (std::vector<std::string>{"a", "", "b", " c"}));
    EXPECT_EQ(split_fields("a,"), (std::vector<std::string>{"a", ""}));
    // Lines count from 1 and fields from 0. The second row, "y", has only field 0, so asking it
    // for field 1 must throw.
    auto rows = table_rows(b("x,1\ny"), "t.dat");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].line, 2);
    try {
        rows[1].text(1);
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("t.dat line 2"), std::string::npos) << e.what();
    }
    try {
        // Field 0 exists here but holds "x", so the failure comes from the number check, not from
        // a short row.
        rows[0].integer(0);
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "t.dat line 1 field 0: \"x\" is not an integer");
    }
}

TEST(NumberFields, IntegersAcceptAndReject) {
    struct Case {
        std::string text;
        bool ok;
        long long value;
    };
    // Blanks and tabs around the number are dropped, but a sign must touch its digits. Leading
    // zeros stay decimal, and twenty nines exceed the 64-bit limit of about 9.2e18.
    for (const auto& c : std::vector<Case>{{"7", true, 7},
                                           {"-12", true, -12},
                                           {"+3", true, 3},
                                           {"  42 \t", true, 42},
                                           {"007", true, 7},
                                           {"7a", false, 0},
                                           {"", false, 0},
                                           {" ", false, 0},
                                           {"1.0", false, 0},
                                           {"0x10", false, 0},
                                           {"- 1", false, 0},
                                           {"1 2", false, 0},
                                           {"１", false, 0},  // full-width digit
                                           {"99999999999999999999", false, 0}}) {
        long long v = 0;
        EXPECT_EQ(parse_integer(c.text, v), c.ok) << '"' << c.text << '"';
        // The value counts only on success; what a refused text leaves in v is not pinned.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(NumberFields, RealsAcceptAndReject) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    // A point needs a digit on at least one side and an exponent needs digits of its own.
    // Infinity, NaN and hexadecimal are refused although strtod reads them, and 1e999 is past the
    // largest double, about 1.8e308.
    for (const auto& c : std::vector<Case>{{"0.45", true, 0.45},
                                           {"-1.5", true, -1.5},
                                           {" 3 ", true, 3.0},
                                           {"2.", true, 2.0},
                                           {".5", true, 0.5},
                                           {"1e3", true, 1000.0},
                                           {"+2.5E-1", true, 0.25},
                                           {"", false, 0},
                                           {".", false, 0},
                                           {"1e", false, 0},
                                           {"inf", false, 0},
                                           {"nan", false, 0},
                                           {"0x1p3", false, 0},
                                           {"1,5", false, 0},
                                           {"1e999", false, 0}}) {
        double v = 0;
        EXPECT_EQ(parse_real(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace osk
