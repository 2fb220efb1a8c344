#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QScreen;
class QObject;
class QTimer;
class QWidget;

// What the program's windows are built from, alike in each of them.

// The windows' own font family at a size in pixels, so that texts measure the same on every screen.
QFont tahoma(int pixelSize, bool bold = false);

// A stopped timer owned by owner, named as its window names it, firing every intervalMs.
QTimer *formTimer(QObject *owner, const QString &name, int intervalMs);

// control, named as its window names it, at place in its parent.
template <typename Control>
Control *placed(Control *control, const QString &name, const QRect &place)
{
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// A plain panel, named and placed.
QFrame *panel(QWidget *parent, const QString &name, const QRect &place);

// Centres window on screen (the primary one when null): its client area now, and its frame, title
// bar and borders included, once the window manager has framed it after it first shows.
void centreOnScreen(QWidget *window, const QScreen *screen);

// Gives a label of translated text the room the text needs, from its top-left corner: a pixel on
// every side, so that no accent or descender is cut at an edge, and at least the width and height
// of the text. Returns how much wider the label became.
int fitToText(QLabel *label);
