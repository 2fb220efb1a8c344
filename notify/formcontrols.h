#pragma once

#include <QFont>
#include <QString>

class QObject;
class QTimer;

// What the program's windows are built from, alike in each of them.

// The windows' own font family at a size in pixels, so that texts measure the same on every screen.
QFont tahoma(int pixelSize, bool bold = false);

// A stopped timer owned by owner, named as its window names it, firing every intervalMs.
QTimer *formTimer(QObject *owner, const QString &name, int intervalMs);
