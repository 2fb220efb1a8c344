#pragma once

#include <QColor>
#include <QRandomGenerator>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <span>

// One falling drop of the rain: the column it falls in, the row of its head, how many ticks it
// waits between rows, and how bright its head is.
struct TRainDrop
{
    int Column = 0;
    int Row = 0;
    int Speed = 1;      // 1 to 3
    int Brightness = 0; // 0 to 99
};

// Where the rain draws: cells of the window's surface, in its coordinates.
class RainCanvas
{
public:
    virtual ~RainCanvas() = default;
    // Paints the cell black.
    virtual void eraseCell(const QRect &cell) = 0;
    // Draws the character opaque: the cell is painted black, then the letter in colour.
    virtual void drawChar(const QRect &cell, QChar character, const QColor &colour) = 0;
};

// The matrix rain's arithmetic: a grid of 8 × 12 cells over the window, two drops a column, each
// drawing a bright head and a dim trail and erasing the cell far above it. Its randomness comes
// from the generator it is given, so that a seeded one replays the same rain.
class MatrixRain final
{
public:
    static constexpr int MaxDrops = 5000;
    static constexpr int charWidth = 8;
    static constexpr int charHeight = 12;
    // How far above the head the tail is cut, in rows, on a grid taller than that.
    static constexpr int TailLength = 40;

    MatrixRain(QRandomGenerator random, const QString &rainChars);

    // Starts the rain afresh for a window of the given outer size.
    void StartMatrix(QSize bitmapSize);
    // Re-creates the grid and the drops for the size given to StartMatrix.
    void SetupMatrix();
    // One more drop, in the next column round; nothing once MaxDrops are falling.
    void AddDrop();
    // One frame: every drop draws its head and trail, then moves on at its own speed.
    void MatrixTick(RainCanvas &canvas);

    int matrixWidth() const { return m_matrixWidth; }
    int matrixHeight() const { return m_matrixHeight; }
    int FrameCounter() const { return m_frameCounter; }
    std::span<const TRainDrop> drops() const { return {m_drops.data(), size_t(m_dropCount)}; }

    static QColor headColour(int brightness);
    static QColor trailColour(int brightness);
    // The row whose cell a head in row erases, on a grid of matrixHeight rows.
    static int tailRow(int row, int matrixHeight);

private:
    void CreateDrops();
    void restartDrop(TRainDrop &drop);
    void DrawRainChar(const TRainDrop &drop, QChar character, RainCanvas &canvas) const;

    QRandomGenerator m_random;
    const QString m_rainChars;
    QSize m_bitmapSize;
    int m_matrixWidth = 0;
    int m_matrixHeight = 0;
    int m_frameCounter = 0;
    int m_dropCount = 0;
    std::array<TRainDrop, MaxDrops> m_drops{};
};
