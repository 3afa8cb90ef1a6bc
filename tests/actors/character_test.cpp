// The townsperson's pictures: the right-hand facings of a 16-cell sheet are
// mirrored copies of the left-hand row, made from the sheet shown now.
#include "actors/character.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace osk {
namespace {

TEST(CharacterPictures, AMirroredFacingComesFromTheSheetShownNowNotAFreedOne) {
    // Sheets made and freed one after another, as a return to the title or
    // a second start-up frees them: new cells may reuse a freed cell's memory.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const Color shade{static_cast<uint8_t>(10 * round), 50, 90};
        std::vector<Surface> cells;
        for (int i = 0; i < 16; ++i) {
            cells.push_back(blank_surface(32, 32));
            fill(cells.back().get(), shade);
        }
        Character::images["walker"] = cells;
        cells.clear();
        {
            Character walker("walker", {1, 1}, RIGHT, STOP, std::nullopt);
            walker.show_standing();
            EXPECT_EQ(get_at(walker.image.get(), 0, 0), shade);
        }
        Character::images.erase("walker");
    }
}

}  // namespace
}  // namespace osk
