/*
 * Keeps a grid of cells and a fixed array of drops, and draws them frame by frame on a canvas
 * supplied by the caller. StartMatrix has to come first: it sizes the grid and makes the drops,
 * and until then a tick draws nothing. Each MatrixTick draws the drops and moves those whose turn
 * it is; one that has left the bottom starts again at the top in the same column.
 */
#include "about/matrixrain.h"

namespace {

QColor rainColour(int level)
{
    // Level 255 gives (150, 255, 100), and level 84 gives (49, 84, 32).
    return QColor(level * 150 / 255, level, level * 100 / 255);
}

} // namespace

MatrixRain::MatrixRain(QRandomGenerator random, const QString &rainChars)
    : m_random(random)
    , m_rainChars(rainChars)
{
}

void MatrixRain::StartMatrix(QSize bitmapSize)
{
    m_frameCounter = 0;
    m_bitmapSize = bitmapSize;
    SetupMatrix();
}

void MatrixRain::SetupMatrix()
{
    m_matrixWidth = m_bitmapSize.width() / charWidth;
    m_matrixHeight = m_bitmapSize.height() / charHeight;
    CreateDrops();
}

void MatrixRain::CreateDrops()
{
    m_dropCount = 0;
    for (int i = 0; i < 2 * m_matrixWidth; ++i)
        AddDrop();
}

void MatrixRain::AddDrop()
{
    if (m_dropCount >= MaxDrops || m_matrixWidth <= 0)
        return;
    TRainDrop &drop = m_drops[size_t(m_dropCount)];
    // Columns are dealt out in turn: with 55 of them, drops 0 and 55 both fall in column 0.
    drop.Column = m_dropCount % m_matrixWidth;
    // A window lower than one cell has a single row.
    drop.Row = m_matrixHeight > 0 ? m_random.bounded(m_matrixHeight) : 0;
    drop.Speed = m_random.bounded(1, 4);
    drop.Brightness = m_random.bounded(100);
    ++m_dropCount;
}

void MatrixRain::restartDrop(TRainDrop &drop)
{
    drop.Row = 0;
    drop.Speed = m_random.bounded(1, 4);
    drop.Brightness = m_random.bounded(100);
}

void MatrixRain::MatrixTick(RainCanvas &canvas)
{
    for (TRainDrop &drop : std::span(m_drops.data(), size_t(m_dropCount))) {
        // m_rainChars must hold at least one character, or there is none to pick.
        const QChar character = m_rainChars.at(m_random.bounded(int(m_rainChars.size())));
        DrawRainChar(drop, character, canvas);
        // A higher Speed falls more slowly: a drop with 3 moves on at frames 0, 3 and 6.
        if (m_frameCounter % drop.Speed != 0)
            continue;
        ++drop.Row;
        // On 31 rows a head goes down to row 32 before it restarts, so the trail one row above
        // leaves the grid too.
        if (drop.Row > m_matrixHeight + 1)
            restartDrop(drop);
    }
    ++m_frameCounter;
}

void MatrixRain::DrawRainChar(const TRainDrop &drop, QChar character, RainCanvas &canvas) const
{
    const int x = drop.Column * charWidth;
    const auto cell = [x](int row) { return QRect(x, row * charHeight, charWidth, charHeight); };
    canvas.eraseCell(cell(tailRow(drop.Row, m_matrixHeight)));
    if (drop.Row > 0)
        canvas.drawChar(cell(drop.Row - 1), character, trailColour(drop.Brightness));
    canvas.drawChar(cell(drop.Row), character, headColour(drop.Brightness));
}

QColor MatrixRain::headColour(int brightness)
{
    return rainColour(brightness * 255 / 100);
}

QColor MatrixRain::trailColour(int brightness)
{
    // Brightness 90 gives level 229 for the head and a third of it, 76, for the trail.
    return rainColour(brightness * 255 / 100 / 3);
}

int MatrixRain::tailRow(int row, int matrixHeight)
{
    // On a grid of fewer rows than the tail is long, the count wraps round the grid's rows and
    // the one below it.
    int tail = row - TailLength;
    // On 31 rows a head in row 5 starts at -35, and adding 32 twice gives row 29. The step is at
    // least 1 for a height of zero or more, so the loop ends.
    while (tail < 0)
        tail += matrixHeight + 1;
    return tail;
}
