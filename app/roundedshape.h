#pragma once

#include <QColor>
#include <QWidget>

// A filled rounded rectangle covering the whole widget, for drawn outlines like the battery's.
class RoundedShape final : public QWidget
{
    Q_OBJECT

public:
    RoundedShape(const QColor &fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
