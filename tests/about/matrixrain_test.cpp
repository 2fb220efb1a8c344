/*
 * Checks the falling letters without a screen: a canvas records each erased cell and drawn letter,
 * and a seeded generator makes the rain repeatable. StartMatrix() deals the drops for a window
 * size; MatrixTick() then draws each drop where it stands and moves it afterwards. Tests that
 * follow the drops therefore copy them before a tick and compare the drawing or the new positions
 * with the copy.
 */
#include "about/matrixrain.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An erasing call carries only its cell; letter and colour stay empty.
struct CanvasCall
{
    bool erase = false;
    QRect cell;
    QChar character;
    QColor colour;
};

// Records what the rain draws, in order.
class RecordingCanvas final : public RainCanvas
{
public:
    void eraseCell(const QRect &cell) override { calls.push_back({true, cell, {}, {}}); }
    void drawChar(const QRect &cell, QChar character, const QColor &colour) override
    {
        calls.push_back({false, cell, character, colour});
    }

    std::vector<CanvasCall> calls;
};

MatrixRain seededRain(QSize window)
{
    MatrixRain rain(QRandomGenerator(20260101), u"zel"_qs);
    rain.StartMatrix(window);
    return rain;
}

TEST(MatrixRainTest, ColoursOfTheDarkestAndBrightestDrops)
{
    EXPECT_EQ(MatrixRain::headColour(0), QColor(0, 0, 0));
    EXPECT_EQ(MatrixRain::trailColour(0), QColor(0, 0, 0));
    EXPECT_EQ(MatrixRain::headColour(99), QColor(148, 252, 98));
    // The trail takes a third of each channel of the head's colour, rounded down: 148, 252, 98
    // becomes 49, 84, 32.
    EXPECT_EQ(MatrixRain::trailColour(99), QColor(49, 84, 32));
    // Integer steps: 50 % is 127, its third 42.
    EXPECT_EQ(MatrixRain::headColour(50), QColor(74, 127, 49));
    EXPECT_EQ(MatrixRain::trailColour(50), QColor(24, 42, 16));
}

TEST(MatrixRainTest, TailWrapsRoundAGridShorterThanItsLength)
{
    // 400 pixels make 33 rows: the cut lies 40 mod 34 = 6 rows above the head.
    const int rows = 400 / MatrixRain::charHeight;
    // Rows are numbered 0 to 32 but wrap over 34 values, so a result of 33, as for a head in row
    // 39, lies just below the grid.
    ASSERT_EQ(rows, 33);
    for (const auto &[row, tail] : {std::pair(10, 4), std::pair(0, 28), std::pair(6, 0),
                                    std::pair(34, 28), std::pair(39, 33), std::pair(40, 0)})
        EXPECT_EQ(MatrixRain::tailRow(row, rows), tail) << "head in row " << row;
    // A grid taller than the tail cuts exactly 40 rows above the head.
    EXPECT_EQ(MatrixRain::tailRow(45, 100), 5);
    // A head less than 40 rows down wraps over 101 values: 10 - 40 + 101 = 71.
    EXPECT_EQ(MatrixRain::tailRow(10, 100), 71);
}

TEST(MatrixRainTest, TwoDropsAColumnOverTheWholeWindow)
{
    const MatrixRain rain = seededRain(QSize(446, 374));
    // Cells are 8 by 12 pixels and partial ones are dropped: 446 / 8 gives 55 columns and 374 / 12
    // gives 31 rows. Two drops for each column make 110.
    EXPECT_EQ(rain.matrixWidth(), 55);
    EXPECT_EQ(rain.matrixHeight(), 31);
    ASSERT_EQ(rain.drops().size(), 110u);
    QSet<int> speeds;
    for (size_t i = 0; i < rain.drops().size(); ++i) {
        const TRainDrop &drop = rain.drops()[i];
        // The drops are dealt in rounds, one to each column from left to right, so drop 55 is back
        // in column 0.
        EXPECT_EQ(drop.Column, int(i % 55)) << "drop " << i;
        EXPECT_TRUE(drop.Row >= 0 && drop.Row < 31) << drop.Row;
        EXPECT_TRUE(drop.Speed >= 1 && drop.Speed <= 3) << drop.Speed;
        EXPECT_TRUE(drop.Brightness >= 0 && drop.Brightness <= 99) << drop.Brightness;
        speeds.insert(drop.Speed);
    }
    EXPECT_EQ(speeds, (QSet<int>{1, 2, 3}));
}

TEST(MatrixRainTest, NeverMoreThan5000Drops)
{
    // 2600 columns would ask for 5200 drops.
    MatrixRain rain = seededRain(QSize(2600 * 8, 120));
    EXPECT_EQ(rain.drops().size(), 5000u);
    // The second round of columns stops short: the last drop falls in column 4999 - 2600.
    EXPECT_EQ(rain.drops().back().Column, 2399);
    // At the limit a further drop is ignored.
    rain.AddDrop();
    EXPECT_EQ(rain.drops().size(), 5000u);

    MatrixRain small = seededRain(QSize(80, 120));
    // 80 pixels make 10 columns, so the start deals 20 drops.
    ASSERT_EQ(small.drops().size(), 20u);
    for (int i = 0; i < 6000; ++i)
        small.AddDrop();
    EXPECT_EQ(small.drops().size(), 5000u);
    // Added drops carry on the same rounds of columns, which puts the last one in column 9.
    EXPECT_EQ(small.drops()[4999].Column, 4999 % 10);
}

TEST(MatrixRainTest, ATickDrawsEachDropsTailTrailAndHead)
{
    MatrixRain rain = seededRain(QSize(446, 400));
    ASSERT_EQ(rain.matrixHeight(), 33);
    // The tick moves the drops in place, so their positions have to be copied first.
    const std::vector<TRainDrop> before(rain.drops().begin(), rain.drops().end());
    RecordingCanvas canvas;
    rain.MatrixTick(canvas);

    size_t next = 0;
    for (const TRainDrop &drop : before) {
        const int x = drop.Column * 8;
        ASSERT_LT(next, canvas.calls.size());
        const CanvasCall &erase = canvas.calls[next++];
        EXPECT_TRUE(erase.erase);
        EXPECT_EQ(erase.cell, QRect(x, MatrixRain::tailRow(drop.Row, 33) * 12, 8, 12));
        QChar drawn;
        // A drop in row 0 has no cell above it, so it makes two calls instead of three: the erased
        // tail and the head.
        if (drop.Row > 0) {
            const CanvasCall &trail = canvas.calls[next++];
            EXPECT_FALSE(trail.erase);
            EXPECT_EQ(trail.cell, QRect(x, (drop.Row - 1) * 12, 8, 12));
            EXPECT_EQ(trail.colour, MatrixRain::trailColour(drop.Brightness));
            drawn = trail.character;
        }
        const CanvasCall &head = canvas.calls[next++];
        EXPECT_FALSE(head.erase);
        EXPECT_EQ(head.cell, QRect(x, drop.Row * 12, 8, 12));
        EXPECT_EQ(head.colour, MatrixRain::headColour(drop.Brightness));
        if (drop.Row > 0) {
            EXPECT_EQ(head.character, drawn) << "the trail repeats the head's letter";
        }
    }
    // Nothing may be drawn beyond the calls matched above.
    EXPECT_EQ(next, canvas.calls.size());
    EXPECT_EQ(rain.FrameCounter(), 1);
}

TEST(MatrixRainTest, DropsFallAtTheirSpeedAndStartAgainAtTheTop)
{
    MatrixRain rain = seededRain(QSize(446, 400));
    RecordingCanvas canvas;
    QSet<QChar> letters;
    bool restarted = false;
    // 200 frames are enough for every drop to start again: even one in row 0 at speed 3 needs 35
    // moves, the last of them in frame 102.
    for (int frame = 0; frame < 200; ++frame) {
        const std::vector<TRainDrop> before(rain.drops().begin(), rain.drops().end());
        canvas.calls.clear();
        rain.MatrixTick(canvas);
        for (const CanvasCall &call : canvas.calls) {
            if (!call.erase)
                letters.insert(call.character);
        }
        for (size_t i = 0; i < before.size(); ++i) {
            const TRainDrop &was = before[i];
            const TRainDrop &now = rain.drops()[i];
            EXPECT_EQ(now.Column, was.Column);
            // A drop moves only in frames divisible by its speed, so 1 is the fastest and a drop
            // of speed 3 moves in frames 0, 3, 6. It may run on to row 34, below the grid; the
            // next move would make 35, and it returns to row 0 with a newly dealt speed.
            if (frame % was.Speed != 0) {
                EXPECT_EQ(now.Row, was.Row) << "frame " << frame << " drop " << i;
            } else if (was.Row + 1 > 33 + 1) {
                EXPECT_EQ(now.Row, 0);
                EXPECT_TRUE(now.Speed >= 1 && now.Speed <= 3);
                restarted = true;
            } else {
                EXPECT_EQ(now.Row, was.Row + 1) << "frame " << frame << " drop " << i;
                EXPECT_EQ(now.Speed, was.Speed);
                EXPECT_EQ(now.Brightness, was.Brightness);
            }
        }
    }
    EXPECT_TRUE(restarted);
    // Equal sets show both that no other letter is drawn and that each of the three turns up.
    EXPECT_EQ(letters, (QSet<QChar>{u'z', u'e', u'l'}));
}

TEST(MatrixRainTest, TheSameSeedReplaysTheSameRain)
{
    MatrixRain first = seededRain(QSize(446, 374));
    MatrixRain second = seededRain(QSize(446, 374));
    RecordingCanvas a;
    RecordingCanvas b;
    for (int i = 0; i < 10; ++i) {
        first.MatrixTick(a);
        second.MatrixTick(b);
    }
    // The lengths must agree before the calls are compared by index.
    ASSERT_EQ(a.calls.size(), b.calls.size());
    for (size_t i = 0; i < a.calls.size(); ++i) {
        EXPECT_EQ(a.calls[i].cell, b.calls[i].cell);
        EXPECT_EQ(a.calls[i].character, b.calls[i].character);
    }

    // Starting again resets the frame count and deals new drops.
    first.StartMatrix(QSize(446, 374));
    EXPECT_EQ(first.FrameCounter(), 0);
    EXPECT_EQ(first.drops().size(), 110u);
}

} // namespace
