#pragma once

#include "insight/batteryfigures.h"

#include <QWidget>

#include <array>
#include <vector>

class QGridLayout;
class QLabel;

// The readings as a table: a row for each reading, a column for each set of figures, headed by
// its name. Showing the same columns again only changes their texts.
class BatteryReadings final : public QWidget
{
    Q_OBJECT

public:
    explicit BatteryReadings(QWidget *parent = nullptr);

    Q_DISABLE_COPY_MOVE(BatteryReadings)

    // columnTitles: what heads each column, one for each of columns.
    void showColumns(const QStringList &columnTitles, const std::vector<BatteryFigures> &columns);

private:
    struct Column
    {
        QLabel *title = nullptr;
        std::vector<QLabel *> values; // in the order of AllReadings
    };

    void setColumnCount(size_t count);

    QGridLayout *m_grid;
    std::vector<Column> m_columns;
};
