// The terrain of a generated floor, stage by stage, on small hand-made grids.
#include "core/random.hpp"
#include "floor_fixture.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

using Grid = std::vector<std::vector<int>>;

// Runs single stages of the terrain generator against grids written out as text. A test turns rows
// into numbers with bits, installs them with set, picks the stage with stage and then reads
// dungeon->map, which each stage rewrites in place. Stage 1 stands for the smoothing iterations,
// 20 for the frame, 21 for filling lone cells and 22 for walling off pockets and turning bits into
// chips. The last test runs 0 to 22 in order, since each stage takes the grid the one before it
// left.
class Generation : public test::FloorTest {
protected:
    void SetUp() override {
        FloorTest::SetUp();
        // The game has to be built first, because the settings below are written into its dungeon.
        open(room(8), "");
        // 5 and 9 differ from each other and from the working values 0 and 1, so a cell that stage
        // 22 left unconverted shows up in a comparison.
        dungeon->teisuu.floor = 5;
        dungeon->teisuu.wall = 9;
    }
    // A grid of 0 and 1 from rows of '.' and '#'.
    static Grid bits(const std::vector<std::string>& rows) {
        Grid g;
        for (const std::string& r : rows) {
            std::vector<int> line;
            for (char c : r) line.push_back(c == '#' ? 1 : 0);
            g.push_back(line);
        }
        return g;
    }
    void set(const Grid& g) {
        // The sizes are taken from the grid itself so that they cannot disagree with it; the grid
        // needs at least one row.
        dungeon->map = g;
        dungeon->row = static_cast<int>(g.size());
        dungeon->col = static_cast<int>(g[0].size());
    }
    void stage(int num) {
        // Setting the number before each call lets a test run a stage alone or repeat one,
        // whatever stage ran before.
        dungeon->num = num;
        dungeon->make_map();
    }
};

// Around a cell, '2' marks the near ring (which also lies in the far one),
// '4' the rest of the far ring.
const std::vector<std::string> RINGS = {
    "...444...",  //
    "..44444..",  //
    ".4422244.",  //
    "442222244",  //
    "4422.2244",  //
    "442222244",  //
    ".4422244.",  //
    "..44444..",  //
    "...444...",
};

// One solid cell near a cell of the middle of a 17 by 17 grid shows which
// ring it lies in: with weight 0 it makes an open cell solid only from the
// near ring; with weight 0.5 a solid cell stays solid when it is in the near
// ring or in neither, and opens when it is in the far ring alone.
TEST_F(Generation, TheNearRingHolds20CellsAndTheFarRing56) {
    int near = 0, far = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            if (dy == 0 && dx == 0) continue;
            const char ring = RINGS[static_cast<std::size_t>(dy + 4)][static_cast<std::size_t>(dx + 4)];
            SCOPED_TRACE(testing::Message() << "offset (" << dy << ", " << dx << ") ring " << ring);
            near += ring == '2';
            far += ring != '.';
            // With 17 cells a side, a band of four leaves rows and columns 4 to 12, so the middle
            // cell (8,8) and every offset up to 4 from it stay clear of the band.
            Grid g(17, std::vector<int>(17, 0));
            g[static_cast<std::size_t>(8 + dy)][static_cast<std::size_t>(8 + dx)] = 1;
            set(g);
            dungeon->teisuu.turing = 0;
            stage(1);
            EXPECT_EQ(dungeon->map[8][8], ring == '2' ? 1 : 0);
            // The local grid still holds the lone solid cell, while the first run has rewritten
            // the dungeon's map, so the grid is installed again with a solid middle. A near cell
            // then scores 1 - 0.5, above 0; a far one 0 - 0.5, below 0; a corner cell in neither
            // ring 0, which keeps the middle solid.
            g[8][8] = 1;
            set(g);
            dungeon->teisuu.turing = 0.5;
            stage(1);
            EXPECT_EQ(dungeon->map[8][8], ring == '4' ? 0 : 1);
        }
    EXPECT_EQ(near, 20);
    EXPECT_EQ(far, 56);
}

// The score is the near count less the weight times the far count: above 0 makes the cell solid,
// below 0 opens it, and 0 leaves it as it was. Near cells count in both, so 3 near and 3 far at
// weight 1.5 give 3 - 4.5 = -1.5, which opens the cell.
TEST_F(Generation, AScoreOfExactlyZeroKeepsTheCell) {
    struct Case {
        const char* name;
        double turing;
        int c1, c2;  // solid cells in the near ring, in the far ring
        int before, after;
    };
    const std::vector<Case> cases = {
        {"9 - 20 x 0.45 is 0: open stays open", 0.45, 9, 20, 0, 0},
        {"9 - 20 x 0.45 is 0: solid stays solid", 0.45, 9, 20, 1, 1},
        {"5 - 10 x 0.5 is 0", 0.5, 5, 10, 1, 1},
        {"10 - 20 x 0.45 is above 0", 0.45, 10, 20, 0, 1},
        {"8 - 20 x 0.45 is below 0", 0.45, 8, 20, 1, 0},
        {"weight 0, one near: solid", 0.0, 1, 1, 0, 1},
        {"weight 0, none near: kept", 0.0, 0, 5, 1, 1},
        {"weight above 1 opens whatever is near", 1.5, 3, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(17, std::vector<int>(17, 0));
        int near = 0, far = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const char ring = RINGS[static_cast<std::size_t>(dy + 4)][static_cast<std::size_t>(dx + 4)];
                int& cell = g[static_cast<std::size_t>(8 + dy)][static_cast<std::size_t>(8 + dx)];
                if (ring == '2' && near < c.c1) {
                    cell = 1;
                    ++near, ++far;
                } else if (ring == '4' && far < c.c2 && c.c2 - far > c.c1 - near) {
                    cell = 1;
                    ++far;
                }
            }
        ASSERT_EQ(near, c.c1);
        ASSERT_EQ(far, c.c2);
        // The loop never fills the middle, which is '.' in RINGS, so its starting value is set
        // apart from the counts.
        g[8][8] = c.before;
        set(g);
        dungeon->teisuu.turing = c.turing;
        stage(1);
        EXPECT_EQ(dungeon->map[8][8], c.after);
    }
}

TEST_F(Generation, EachStageDoesItsOwnWork) {
    struct Case {
        const char* name;
        int num;
        std::vector<std::string> before, after;  // after stage 22: '.' floor chip, '#' wall chip
    };
    // 10 by 10: the interior is rows and columns 4 and 5.
    const std::vector<std::string> open10(10, "..........");
    // In the first case the open cell (4,4) has 17 solid cells near and 53 in the far ring: 17 -
    // 53 x 0.45 = -6.85, so it stays open. In the lone cell case only (4,4) is filled; the open
    // cells at (3,3), (6,3) and (3,5) lie in the band, which stage 21 leaves alone.
    const std::vector<Case> cases = {
        {"an iteration writes no band cell: the band stays open whatever it held",
         1,
         {"##########", "##########", "##########", "##########", "####..####", "####..####", "##########",
          "##########", "##########", "##########"},
         open10},
        {"the frame is the band, four cells thick",
         20,
         open10,
         {"##########", "##########", "##########", "##########", "####..####", "####..####", "##########",
          "##########", "##########", "##########"}},
        {"a single open cell walled on four sides is filled, diagonals open or not",
         21,
         {"##########", "##########", "##########", "###.##.###", "####.#####", "###.######", "##########",
          "##########", "##########", "##########"},
         {"##########", "##########", "##########", "###.##.###", "##########", "###.######", "##########",
          "##########", "##########", "##########"}},
        {"two open cells side by side stay open",
         21,
         {"##########", "##########", "##########", "##########", "####..####", "##########", "##########",
          "##########", "##########", "##########"},
         {"##########", "##########", "##########", "##########", "####..####", "##########", "##########",
          "##########", "##########", "##########"}},
        {"nothing after the conversion", 23, open10, open10},
        {"nothing far after it", 90, open10, open10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(bits(c.before));
        dungeon->teisuu.turing = 0.45;
        stage(c.num);
        EXPECT_EQ(dungeon->map, bits(c.after));
    }
}

TEST_F(Generation, PocketsThePlayerCannotWalkToBecomeWall) {
    // The largest region (top left) keeps its five cells; a cell touching it
    // only at a corner between two rocks, and a pair elsewhere, are walled.
    set(bits({"############", "############", "############", "############", "####...#####", "####..######",
              "######.#..##", "############", "############", "############", "############", "############"}));
    stage(22);
    const std::vector<std::string> chips = {"############", "############", "############", "############",
                                            "####...#####", "####..######", "############", "############",
                                            "############", "############", "############", "############"};
    Grid expected = bits(chips);
    // The expected rows are written as bits, then mapped as stage 22 maps them: 1 to the wall chip
    // 9, 0 to the floor chip 5.
    for (auto& line : expected)
        for (int& chip : line) chip = chip == 1 ? 9 : 5;
    EXPECT_EQ(dungeon->map, expected);
}

TEST_F(Generation, AWholeFloorIsOpenInsideASolidFrame) {
    struct Case {
        const char* name;
        double turing;
    };
    for (const Case& c : {Case{"weight 0: all rock", 0.0}, Case{"a cave's weight", 0.45}}) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop starts both weights from the same random state, and makes the
        // floor count below repeatable.
        rng().seed(7);
        // Only the sizes are set here; stage 0 lays out the grid itself. Of 64 rows or columns, 4
        // to 59 are interior.
        dungeon->row = dungeon->col = 64;
        dungeon->teisuu.turing = c.turing;
        stage(0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool band = y < 4 || y > 59 || x < 4 || x > 59;
                const int v = dungeon->map[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                ASSERT_TRUE(band ? v == 0 : v == 0 || v == 1) << "cell (" << x << ", " << y << ")";
            }
        // The band is open after stage 0 and through the iterations, so the solid edge checked
        // below comes from stage 20.
        for (int num = 1; num <= 22; ++num) stage(num);
        int floor_cells = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int chip = dungeon->map[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                ASSERT_TRUE(chip == 5 || chip == 9);
                if (y < 4 || y > 59 || x < 4 || x > 59) {
                    ASSERT_EQ(chip, 9);
                }
                floor_cells += chip == 5;
            }
        // At weight 0 one solid cell nearby is enough to close a cell and nothing opens one, so
        // rock spreads over the interior. The other bound is loose: 500 of the 56 x 56 = 3136
        // interior cells.
        if (c.turing == 0) EXPECT_EQ(floor_cells, 0);
        else EXPECT_GT(floor_cells, 500);
    }
}

}  // namespace
}  // namespace osk
