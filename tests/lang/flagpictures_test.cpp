/*
 * Checks the SVG pictures of the language dialog: each loads without warnings and paints something
 * at 16 and 32 pixels, the flags share one frame, and the folder agrees with the table of names.
 * Pictures are rendered onto transparent images and judged by the alpha of their pixels. Warnings
 * reach the tests through a global list, because Qt's message handler is a plain function with no
 * object behind it.
 */
#include "tests/qtprint.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

const QString FlagsFolder = QStringLiteral(AMPELORA_FLAGS);

// The language dialog's pictures in the order of its image list.
const QStringList PictureNames = {
    u"xx"_qs,          u"english"_qs, u"de"_qs,   u"fr"_qs, u"tr"_qs, u"al"_qs, u"sa"_qs, u"bg"_qs,
    u"cn"_qs,          u"tw"_qs,      u"cz"_qs,   u"nl"_qs, u"fi"_qs, u"gr"_qs, u"il"_qs, u"hu"_qs,
    u"it"_qs,          u"jp"_qs,      u"kr"_qs,   u"ir"_qs, u"pl"_qs, u"br"_qs, u"pt"_qs, u"ro"_qs,
    u"ru"_qs,          u"si"_qs,      u"es"_qs,   u"se"_qs, u"ua"_qs, u"vi"_qs, u"sk"_qs, u"us"_qs,
    u"tick_button"_qs, u"copy"_qs,    u"flag"_qs, u"ab"_qs, u"no"_qs, u"ca"_qs, u"in"_qs,
};
// The pictures that are not flags and need not share the flags' frame.
const QStringList Symbols = {u"tick_button"_qs, u"copy"_qs, u"flag"_qs};

QString picturePath(const QString &name)
{
    return FlagsFolder + u'/' + name + u".svg"_qs;
}

// Qt's SVG reader warns about what it cannot resolve and draws the rest: such a picture looks different
// from what was drawn, so any warning counts as a fault.
QStringList svgWarnings;

void collectSvgWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Info messages count as well. Messages that do not match are dropped, not passed on to the
    // previous handler.
    if (type != QtDebugMsg && QString::fromLatin1(context.category).startsWith(u"qt.svg"_qs))
        svgWarnings.append(message);
}

// Takes over the message handler for one scope. It must exist before the renderer, since loading
// an SVG can already warn, and two must not overlap: the second would clear the warnings of the
// first.
class SvgWarningCollector final
{
public:
    SvgWarningCollector()
        : m_previous(qInstallMessageHandler(collectSvgWarnings))
    {
        svgWarnings.clear();
    }
    ~SvgWarningCollector() { qInstallMessageHandler(m_previous); }
    Q_DISABLE_COPY_MOVE(SvgWarningCollector)

private:
    QtMessageHandler m_previous;
};

QImage render(QSvgRenderer &renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, which the alpha checks would take for paint.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

int opaquePixels(const QImage &image)
{
    int count = 0;
    // Half-transparent edge pixels do not count here, whereas paintedArea includes them.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    return count;
}

QRect paintedArea(const QImage &image)
{
    // A null QRect united with a pixel gives that pixel's rectangle, so an unpainted image returns
    // a null area. Pixels at (2,3) and (5,4) give left 2, top 3, width 4 and height 2.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

TEST(FlagPictures, EveryPictureLoadsCleanlyAndDrawsAtListSizes)
{
    ASSERT_EQ(PictureNames.size(), 39);
    for (const QString &name : PictureNames) {
        SCOPED_TRACE(name.toStdString());
        const SvgWarningCollector collector;
        QSvgRenderer renderer(picturePath(name));
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 48, 48))
            << "every picture fills the same square";
        for (const int size : {16, 32}) {
            SCOPED_TRACE(size);
            EXPECT_GT(opaquePixels(render(renderer, size)), 0);
        }
        EXPECT_EQ(svgWarnings, QStringList());
    }
}

TEST(FlagPictures, FlagsShareOneFrameSoTheyLineUpInTheList)
{
    for (const int size : {16, 32}) {
        SCOPED_TRACE(size);
        QSvgRenderer blank(picturePath(u"xx"_qs));
        const QRect frame = paintedArea(render(blank, size));
        EXPECT_EQ(frame.left(), 0);
        // At size 16 the last column is 15, so the frame may reach column 14 at most.
        EXPECT_LT(frame.right(), size - 1) << "a column stays free between the flag and the text";
        EXPECT_GT(frame.width(), frame.height());
        for (const QString &name : PictureNames) {
            if (Symbols.contains(name))
                continue;
            SCOPED_TRACE(name.toStdString());
            QSvgRenderer renderer(picturePath(name));
            EXPECT_EQ(paintedArea(render(renderer, size)), frame);
        }
    }
}

TEST(FlagPictures, FolderHoldsOnlyTheNamedPictures)
{
    const QStringList files =
        QDir(FlagsFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // File names in a folder are distinct and so are those in the table. Equal counts plus the
    // lookup of each file below therefore prove that no picture is missing.
    EXPECT_EQ(files.size(), PictureNames.size());
    for (const QString &file : files) {
        EXPECT_TRUE(file.endsWith(u".svg"_qs)) << file.toStdString();
        EXPECT_TRUE(PictureNames.contains(file.chopped(4)))
            << file.toStdString() << " is not in the table";
    }
    EXPECT_EQ(QDir(FlagsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
