#include "notify/formcontrols.h"

#include <QFrame>
#include <QTimer>

QFont tahoma(int pixelSize, bool bold)
{
    QFont font(u"Tahoma"_qs);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QTimer *formTimer(QObject *owner, const QString &name, int intervalMs)
{
    auto *created = new QTimer(owner);
    created->setObjectName(name);
    created->setInterval(intervalMs);
    // A coarse timer may drift by a twentieth of its interval, which adds up over many ticks.
    created->setTimerType(Qt::PreciseTimer);
    return created;
}

QFrame *panel(QWidget *parent, const QString &name, const QRect &place)
{
    return placed(new QFrame(parent), name, place);
}
