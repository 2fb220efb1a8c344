/*
 * Stacks a notice, a table of readings and a plot, and hands each piece of data it receives to the
 * child that draws it. showReport() chooses the table's columns by the number of batteries; the
 * other show methods pass their arguments on. The notice stays hidden until it has text.
 */
#include "batterydetailswindow.h"

#include "insight/batteryreadings.h"
#include "insight/chargehistoryplot.h"
#include "lang/languages.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QColor NoticeColour(170, 60, 0);

} // namespace

BatteryDetailsWindow::BatteryDetailsWindow(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_notice(new QLabel(this))
    , m_readings(new BatteryReadings(this))
    , m_plot(new ChargeHistoryPlot(this))
{
    // Closing deletes the window, so a plain pointer kept by the opener dangles afterwards; a
    // QPointer becomes null instead.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TranslateString(u"Battery Details"_qs));

    m_notice->setObjectName(u"notice"_qs);
    m_notice->setWordWrap(true);
    QFont bold = m_notice->font();
    bold.setBold(true);
    m_notice->setFont(bold);
    QPalette noticeColours = m_notice->palette();
    noticeColours.setColor(QPalette::WindowText, NoticeColour);
    m_notice->setPalette(noticeColours);
    m_notice->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(m_notice);
    // Spare height goes to the plot, which alone has a stretch factor, and the left alignment
    // keeps the table from being spread over the window's width.
    layout->addWidget(m_readings, 0, Qt::AlignLeft);
    layout->addWidget(m_plot, 1);

    new QShortcut(QKeySequence::Cancel, this, this, &QWidget::close);
}

void BatteryDetailsWindow::showReport(const InsightReport &report)
{
    if (report.batteries.size() == 1) {
        const BatteryFigures &battery = report.batteries.front();
        m_readings->showColumns({battery.name}, report.batteries);
        return;
    }
    // Titles and columns grow in step, since showColumns() pairs them by index. Two batteries give
    // three columns; an empty list leaves the system's alone.
    std::vector<BatteryFigures> columns{report.system};
    QStringList titles{TranslateString(u"All batteries"_qs)};
    for (const BatteryFigures &battery : report.batteries) {
        columns.push_back(battery);
        titles.append(battery.name);
    }
    m_readings->showColumns(titles, columns);
}

void BatteryDetailsWindow::showHistory(const std::vector<ChargeSample> &samples, qint64 now)
{
    m_plot->setHistory(samples, now);
}

void BatteryDetailsWindow::showLevels(std::optional<int> fullLevel, std::optional<int> lowLevel)
{
    m_plot->setLevels(fullLevel, lowLevel);
}

void BatteryDetailsWindow::showNotice(const QString &notice)
{
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
}
