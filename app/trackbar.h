#pragma once

#include <QSlider>

// A horizontal level track bar whose mouse wheel moves it by exactly one line a notch, whatever
// the desktop's scroll setting: up (away from the user) raises it, down lowers it.
class TTrackBar final : public QSlider
{
    Q_OBJECT

public:
    explicit TTrackBar(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
