/*
 * Tags a pause with the id it is cancelled by.
 */
#include "notify/windowdelay.h"

WindowDelay::WindowDelay(QObject *owner, int id, int durationMs)
    : QPauseAnimation(durationMs, owner)
    , m_id(id)
{
}
