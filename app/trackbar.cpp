/*
 * Moves the slider one singleStep per wheel event, taking the horizontal turn when the vertical
 * one is zero.
 */
#include "trackbar.h"

#include <QWheelEvent>

TTrackBar::TTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void TTrackBar::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const int turn = delta.y() != 0 ? delta.y() : delta.x();
    setValue(value() + (turn > 0 ? singleStep() : -singleStep()));
    event->accept();
}
