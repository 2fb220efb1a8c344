/*
 * Paints the last day's charge as a widget. setHistory turns the samples into a trace and
 * setLevels keeps the alert levels; both only store and ask for a repaint, and paintEvent does the
 * drawing. It builds a PlotLayout from the widget's size, its font and the trace's window, and the
 * draw functions take their positions from it, so that bands, grid, line and labels agree. They
 * paint over one another, so their order matters; the legend comes last, in the strip the layout
 * left for it.
 */
#include "chargehistoryplot.h"

#include "lang/languages.h"

#include <QDateTime>
#include <QPainter>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace {

const QColor ChargeLineColour(0, 102, 204);
const QColor ChargingBandColour(76, 175, 80, 72);
const QColor FullLevelColour(0, 140, 0);
const QColor LowLevelColour(204, 40, 40);
const QColor GridColour(224, 224, 224);
constexpr qreal ChargeLineWidth = 2;
constexpr int TickLength = 4;
constexpr int TextGap = 4;
constexpr QSize SwatchSize(18, 10);
constexpr int LegendItemGap = 14;
// Hours between two labels of the time axis: the fewest that leave the labels room.
constexpr std::array HourLabelSteps{1, 2, 3, 4, 6, 12};

// A one-pixel line through the middle of the pixel row or column that holds c: sharp, where one
// at a pixel's edge would blur over two.
qreal crisp(qreal c)
{
    // 12.0 and 12.9 both give 12.5.
    return std::floor(c) + 0.5;
}

struct HourTick
{
    qint64 time = 0;
    QTime local; // the hour on the user's clock
};

// Every whole hour of the user's clock in the window; across a change to or from summer time an
// hour is still an hour.
std::vector<HourTick> hourTicks(TimeSpan window)
{
    QDateTime hour = QDateTime::fromSecsSinceEpoch(window.from);
    // Cut back to the whole hour, which lies before the window unless the window starts on one:
    // from 10:20 this gives 10:00, and the step below moves it on to 11:00.
    hour.setTime(QTime(hour.time().hour(), 0));
    if (hour.toSecsSinceEpoch() < window.from)
        hour = hour.addSecs(60 * 60);
    std::vector<HourTick> ticks;
    for (; hour.toSecsSinceEpoch() <= window.to; hour = hour.addSecs(60 * 60))
        ticks.push_back({hour.toSecsSinceEpoch(), hour.time()});
    return ticks;
}

QString percentLabel(int percent)
{
    return QString::number(percent) + u" %"_qs;
}

// Where things fall on the widget: the frame of the plot, times and percents inside it, the hours
// along its foot, and the legend's line below.
struct PlotLayout
{
    // The margins hold what is drawn outside the frame: the percent labels on the left, half a
    // text line above for the 100 % label centred on the top edge, half an hour label on the right
    // for one centred at the window's end, and ticks, hour labels and legend below.
    PlotLayout(const QRect &widget, const QFontMetrics &metrics, TimeSpan shown)
        : textHeight(metrics.height())
        , hourLabelWidth(metrics.horizontalAdvance(u"00:00"_qs))
        , legendHeight(std::max(textHeight, SwatchSize.height()))
        , area(widget.marginsRemoved(QMargins(
              metrics.horizontalAdvance(percentLabel(100)) + TextGap, textHeight / 2,
              hourLabelWidth / 2 + 1, TickLength + textHeight + 2 * TextGap + legendHeight)))
        , window(shown)
        , ticks(hourTicks(shown))
        , labelStep(HourLabelSteps.back())
    {
        // On an area 481 pixels wide an hour of the day takes 480 / 24 = 20 pixels. Labels 30 wide
        // need 30 + 8 = 38, so a step of 1 is too narrow and a step of 2, with 40, is taken. Where
        // no step fits, the largest, 12, stays.
        const qreal hourWidth = x(window.from + 60 * 60) - x(window.from);
        for (const int step : HourLabelSteps) {
            if (hourWidth * step >= hourLabelWidth + 2 * TextGap) {
                labelStep = step;
                break;
            }
        }
    }

    qreal x(qint64 time) const
    {
        // The window's ends fall on the first and the last pixel column, hence the width less one.
        // A window of no length would divide by zero; TraceCharge makes it a day long.
        return area.left()
               + qreal(time - window.from) * (area.width() - 1) / qreal(window.to - window.from);
    }
    qreal y(qreal percent) const
    {
        // Pixels count downwards, so 100 % is the top row and 0 % the bottom one: in an area 101
        // high, 75 % lies 25 below the top.
        return area.top() + (100 - percent) * (area.height() - 1) / 100;
    }
    // Goes by the clock's hour, not by the place in the window, so the labels keep to the same
    // hours as the window moves on. The steps divide 24, which keeps the spacing even across
    // midnight: a step of 6 labels 00, 06, 12 and 18.
    bool labelled(const HourTick &tick) const { return tick.local.hour() % labelStep == 0; }
    // Across the plot at a percent, sharp.
    QLineF across(qreal percent) const
    {
        const qreal atY = crisp(y(percent));
        // QRect::right() is the last column inside the area, so the line ends one further to cover
        // it.
        return {QPointF(area.left(), atY), QPointF(area.right() + 1, atY)};
    }

    // Members are initialised in this order, whatever the constructor's list says: area is
    // computed from the three sizes before it, and x(), which the constructor's body calls, needs
    // area and window. Reordering them can make one read another that is not yet set.
    const int textHeight;
    const int hourLabelWidth;
    const int legendHeight;
    const QRect area;
    const TimeSpan window;
    const std::vector<HourTick> ticks;
    int labelStep;
};

QPen levelPen(const QColor &colour)
{
    QPen pen(colour, 1, Qt::DashLine);
    // Qt's default square caps would lengthen each dash at both ends and narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen chargeLinePen()
{
    QPen pen(ChargeLineColour, ChargeLineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The key below the plot, its entries from left to right.
class Legend
{
public:
    Legend(QPainter &painter, QPoint topLeft, int height, const QPalette &colours)
        : m_painter(painter)
        , m_next(topLeft)
        , m_height(height)
        , m_colours(colours)
    {
    }

    void addLine(const QPen &pen, const QString &text)
    {
        m_painter.setPen(pen);
        const qreal middle = crisp(m_next.y() + m_height / 2);
        m_painter.drawLine(QPointF(m_next.x(), middle),
                           QPointF(m_next.x() + SwatchSize.width(), middle));
        addText(text);
    }

    // A band is see-through: its swatch lies on the plot's own background.
    void addBand(const QColor &colour, const QString &text)
    {
        // Centred in the line: in one 16 high, the swatch of 10 starts 3 below the top. The layout
        // makes the line at least as high as the swatch.
        const QRect swatch(QPoint(m_next.x(), m_next.y() + (m_height - SwatchSize.height()) / 2),
                           SwatchSize);
        m_painter.fillRect(swatch, m_colours.color(QPalette::Base));
        m_painter.fillRect(swatch, colour);
        addText(text);
    }

private:
    void addText(const QString &text)
    {
        // addLine leaves the entry's own pen in the painter, which would colour the text.
        m_painter.setPen(m_colours.color(QPalette::WindowText));
        const int textLeft = m_next.x() + SwatchSize.width() + TextGap;
        const int textWidth = m_painter.fontMetrics().horizontalAdvance(text);
        m_painter.drawText(QRect(textLeft, m_next.y(), textWidth, m_height), Qt::AlignVCenter,
                           text);
        // A text 40 wide moves the next entry on by 18 + 4 + 40 + 14 = 76 pixels.
        m_next.rx() = textLeft + textWidth + LegendItemGap;
    }

    // The painter and the palette are held by reference and must outlive the legend.
    QPainter &m_painter;
    // The top left corner of the next entry. addText moves it on, so a swatch has to be drawn
    // before its text.
    QPoint m_next;
    const int m_height;
    const QPalette &m_colours;
};

void drawBands(QPainter &painter, const PlotLayout &plot, const std::vector<TimeSpan> &spans)
{
    for (const TimeSpan &span : spans) {
        painter.fillRect(QRectF(QPointF(plot.x(span.from), plot.area.top()),
                                QPointF(plot.x(span.to), plot.area.bottom() + 1)),
                         ChargingBandColour);
    }
}

// Faint lines at the labelled hours and at half charge; 0 and 100 % are the frame's edges.
void drawGrid(QPainter &painter, const PlotLayout &plot)
{
    painter.setPen(QPen(GridColour, 1));
    for (const HourTick &tick : plot.ticks) {
        if (!plot.labelled(tick))
            continue;
        const qreal x = crisp(plot.x(tick.time));
        painter.drawLine(QPointF(x, plot.area.top()), QPointF(x, plot.area.bottom() + 1));
    }
    painter.drawLine(plot.across(50));
}

void drawRuns(QPainter &painter, const PlotLayout &plot,
              const std::vector<std::vector<ChargePoint>> &runs)
{
    painter.setPen(chargeLinePen());
    // A run is never empty, since TraceCharge starts one only with a point to put in it; line[0]
    // below relies on that.
    for (const std::vector<ChargePoint> &run : runs) {
        QPolygonF line;
        for (const ChargePoint &point : run)
            line << QPointF(plot.x(point.time), plot.y(point.percent));
        if (line.size() > 1) {
            painter.drawPolyline(line);
            continue;
        }
        // A lone sample is a dot; a line of no length draws nothing.
        painter.save();
        painter.setBrush(ChargeLineColour);
        // The radii are 2 and half of the pen's width adds 1 around them, so the dot is 6 pixels
        // across.
        painter.drawEllipse(line[0], ChargeLineWidth, ChargeLineWidth);
        painter.restore();
    }
}

void drawFrameAndAxes(QPainter &painter, const PlotLayout &plot, const QPalette &colours)
{
    const QRect &area = plot.area;
    painter.setPen(QPen(colours.color(QPalette::Mid), 1));
    // A brush would fill the rectangle and hide the plot painted before it.
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the line on the middle of the area's outermost pixels, as crisp()
    // does for the other lines.
    painter.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
    for (const HourTick &tick : plot.ticks) {
        const qreal x = crisp(plot.x(tick.time));
        painter.drawLine(QPointF(x, area.bottom() + 1), QPointF(x, area.bottom() + 1 + TickLength));
    }

    painter.setPen(colours.color(QPalette::WindowText));
    for (const int percent : {0, 50, 100}) {
        const QRectF label(0, plot.y(percent) - plot.textHeight / 2.0, area.left() - TextGap,
                           plot.textHeight);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, percentLabel(percent));
    }
    const int labelTop = area.bottom() + 1 + TickLength + TextGap / 2;
    for (const HourTick &tick : plot.ticks) {
        if (!plot.labelled(tick))
            continue;
        // Twice the label's width, starting one width left of the tick, so that the text is
        // centred under it with room to spare.
        const QRectF label(plot.x(tick.time) - plot.hourLabelWidth, labelTop,
                           2 * plot.hourLabelWidth, plot.textHeight);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, tick.local.toString(u"HH:mm"_qs));
    }
}

} // namespace

// Traces an empty history instead of leaving m_trace as default-made, whose window of no length
// would have PlotLayout::x divide by zero when the widget is painted before the first setHistory.
ChargeHistoryPlot::ChargeHistoryPlot(QWidget *parent)
    : QWidget(parent)
    , m_trace(TraceCharge({}, QDateTime::currentSecsSinceEpoch()))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChargeHistoryPlot::setHistory(const std::vector<ChargeSample> &samples, qint64 now)
{
    // The window ends at now and moves only with the next call, so the plot does not follow the
    // clock by itself.
    m_trace = TraceCharge(samples, now);
    update();
}

void ChargeHistoryPlot::setLevels(std::optional<int> fullLevel, std::optional<int> lowLevel)
{
    m_fullLevel = fullLevel;
    m_lowLevel = lowLevel;
    update();
}

QSize ChargeHistoryPlot::sizeHint() const
{
    return {520, 220};
}

QSize ChargeHistoryPlot::minimumSizeHint() const
{
    return {320, 150};
}

void ChargeHistoryPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Built anew for each paint, as size, font and trace may have changed, and measured with the
    // font of the painter that draws the text.
    const PlotLayout plot(rect(), painter.fontMetrics(), m_trace.window);

    painter.fillRect(plot.area, palette().color(QPalette::Base));
    // The bands go under the grid and the line. The frame follows the runs, so that their wider
    // line does not cover it at 0 or 100 %.
    drawBands(painter, plot, m_trace.charging);
    drawGrid(painter, plot);
    if (m_fullLevel) {
        painter.setPen(levelPen(FullLevelColour));
        painter.drawLine(plot.across(*m_fullLevel));
    }
    if (m_lowLevel) {
        painter.setPen(levelPen(LowLevelColour));
        painter.drawLine(plot.across(*m_lowLevel));
    }
    drawRuns(painter, plot, m_trace.runs);
    drawFrameAndAxes(painter, plot, palette());
    // Also the case when samples came but none told a percent; charging bands may then still show
    // around the text.
    if (m_trace.runs.empty()) {
        // On a clear patch, not crossed by the grid's middle line.
        const QString empty = TranslateString(u"No charge history yet"_qs);
        const QRect patch = painter.fontMetrics()
                                .boundingRect(plot.area, Qt::AlignCenter, empty)
                                .adjusted(-TextGap, 0, TextGap, 0);
        painter.fillRect(patch, palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(patch, Qt::AlignCenter, empty);
    }

    Legend legend(painter, QPoint(plot.area.left(), height() - plot.legendHeight),
                  plot.legendHeight, palette());
    legend.addLine(chargeLinePen(), TranslateString(u"Charge"_qs));
    legend.addBand(ChargingBandColour, TranslateString(u"Charging"_qs));
    if (m_fullLevel)
        legend.addLine(levelPen(FullLevelColour), TranslateString(u"Full alert"_qs));
    if (m_lowLevel)
        legend.addLine(levelPen(LowLevelColour), TranslateString(u"Low alert"_qs));
}
