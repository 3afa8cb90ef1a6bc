// What goes wrong in an act a line asked for is told as that line's fault
// once: the line an error names is its own, not read back from its words.
#include "core/error.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace osk {
namespace {

TEST(Fault, AnErrorIsToldAsTheFaultOfTheLineThatAskedForTheActOnce) {
    const std::string asking = "rite.dat line 1";
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string kind, message, line;  // as the error comes out
    };
    const std::vector<Case> cases = {
        {"an error that names no line", [] { throw DataError("hall.map: cut short"); }, "DataError",
         "rite.dat line 1: hall.map: cut short", asking},
        {"an error of the asking line", [&] { throw DataError(asking, " field 2: \"x\" is not an integer"); },
         "DataError", "rite.dat line 1 field 2: \"x\" is not an integer", asking},
        {"an error told so already", [&] { as_fault_of(asking, [] { throw RangeError("overlay 9"); }); }, "DataError",
         "rite.dat line 1: overlay 9", asking},
        {"an error of another line", [] { throw DataError("hall.evt line 2", ": no sound \"x\""); }, "DataError",
         "rite.dat line 1: hall.evt line 2: no sound \"x\"", asking},
        {"an error whose words start with a line it does not name",
         [] { throw DataError("rite.dat line 1: written out"); }, "DataError",
         "rite.dat line 1: rite.dat line 1: written out", asking},
        {"a member the archive lacks", [] { throw ArchiveError("source.zip: bgm.zip: x.mp3: no such member"); },
         "ArchiveError", "rite.dat line 1: source.zip: bgm.zip: x.mp3: no such member", asking},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            as_fault_of(asking, c.act);
            ADD_FAILURE() << "no error";
        } catch (const GameError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.line(), c.line);
        }
    }
    // No line given: the error passes as it is.
    try {
        as_fault_of("", [] { throw RangeError("overlay 9"); });
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_EQ(e.kind(), "RangeError");
        EXPECT_EQ(e.line(), "");
    }
}

}  // namespace
}  // namespace osk
