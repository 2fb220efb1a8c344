/*
 * Shows sets of figures in a grid of labels. The constructor makes the reading titles once;
 * showColumns() first matches the number of label columns to the figures and then rewrites every
 * text. Grid row 0 holds the column titles and grid column 0 the reading titles, so the figures'
 * indexes are shifted by one both ways.
 */
#include "batteryreadings.h"

#include "insight/readingtexts.h"

#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int ColumnSpacing = 16;

} // namespace

BatteryReadings::BatteryReadings(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(ColumnSpacing);
    m_grid->setVerticalSpacing(2);
    for (size_t row = 0; row < AllReadings.size(); ++row)
        m_grid->addWidget(new QLabel(ReadingTitle(AllReadings[row]), this), int(row) + 1, 0);
}

void BatteryReadings::showColumns(const QStringList &columnTitles,
                                  const std::vector<BatteryFigures> &columns)
{
    setColumnCount(columns.size());
    for (size_t column = 0; column < columns.size(); ++column) {
        // value() gives an empty title when there are fewer titles than columns, where an index
        // would run out of range.
        m_columns[column].title->setText(columnTitles.value(qsizetype(column)));
        for (size_t row = 0; row < AllReadings.size(); ++row)
            m_columns[column].values[row]->setText(ReadingText(AllReadings[row], columns[column]));
    }
}

void BatteryReadings::setColumnCount(size_t count)
{
    while (m_columns.size() > count) {
        // The column holds plain pointers, so its labels must be deleted before it is popped. A
        // deleted widget leaves its layout by itself.
        delete m_columns.back().title;
        qDeleteAll(m_columns.back().values);
        m_columns.pop_back();
    }
    while (m_columns.size() < count) {
        const int gridColumn = int(m_columns.size()) + 1;
        Column column;
        column.title = new QLabel(this);
        QFont bold = column.title->font();
        bold.setBold(true);
        column.title->setFont(bold);
        m_grid->addWidget(column.title, 0, gridColumn);
        for (size_t row = 0; row < AllReadings.size(); ++row) {
            auto *value = new QLabel(this);
            // The figures can be copied, to quote them in a question or a report.
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_grid->addWidget(value, int(row) + 1, gridColumn);
            // Appended in the order of the rows, because showColumns() finds a value by its
            // reading's index.
            column.values.push_back(value);
        }
        m_columns.push_back(column);
    }
}
