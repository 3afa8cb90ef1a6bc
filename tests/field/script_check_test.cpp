#include "field/script_check.hpp"

#include <gtest/gtest.h>

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "combat/trans_effect.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "support.hpp"
#include "ui/window.hpp"

namespace osk {
namespace {

TEST(ScriptCheck, TheBuilderRejectsWhatWouldBreakAStory) {
    CharacterWindow::images["elder"] = blank_surface(8, 8);
    Character::images["elder"] = std::vector<Surface>(16, blank_surface(32, 32));
    TransEffect::images = {blank_surface(8, 8)};
    struct Case {
        const char* name;
        std::string script;
        const char* error;  // the start of the message, or "" when the script is sound
    };
    const std::vector<Case> cases = {
        {"a sound script", "# opening\nTALK,elder,2,ようこそ/町へ\nVE,0,120,30\nREMOVE\nSPAWN,elder,1,1,3,0,やあ\n"
                           "ADD,1,1,0,next,-1,2,1,1,0\nMOVE,town,1,1,0,0,1\n", ""},
        {"a blank line", "TALK,elder,2,a\n\nTALK,elder,2,b\n", "s.dat line 2"},
        {"a byte-order mark", "\xEF\xBB\xBFTALK,elder,2,a\n", "s.dat line 1"},
        {"a command after MOVE", "MOVE2,town,1,1,0,0,0\nTALK,elder,2,a\n", "s.dat line 2"},
        {"a comma inside a text", "TALK,elder,2,はい,いいえ\n", "s.dat line 1"},
        {"an unknown keyword", "talk,elder,2,a\n", "s.dat line 1"},
        {"a missing portrait", "TALK,nobody,2,a\n", "s.dat line 1"},
        {"a missing overlay", "VE,3,100,10\n", "s.dat line 1"},
        {"a bad direction", "TURN,8\n", "s.dat line 1"},
        {"a bad state in ADD", "ADD,1,1,0,next,-1,2,99,1,0\n", "s.dat line 1"},
        {"a broken script that ADD names", "ADD,1,1,0,broken,-1,2,1,1,0\n", "broken.dat line 1"},
    };
    for (const auto& c : cases) {
        test::FixtureArchive world;
        world.add("data", "s.dat", c.script);
        world.add("data", "next.dat", "TALK,elder,1,つぎ\n");
        world.add("data", "broken.dat", "WAIT,x\n");
        world.open();
        std::set<std::string> checked;
        if (std::string(c.error).empty()) {
            EXPECT_NO_THROW(check_script("s", checked)) << c.name;
            EXPECT_EQ(checked, (std::set<std::string>{"s", "next"})) << c.name;
            continue;
        }
        try {
            check_script("s", checked);
            ADD_FAILURE() << c.name;
        } catch (const GameError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << c.name << ": " << e.what();
        }
    }
    CharacterWindow::images.erase("elder");
    Character::images.erase("elder");
    TransEffect::images.clear();
}

}  // namespace
}  // namespace osk
