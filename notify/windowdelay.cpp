/*
 * Builds a pause tagged with id and kind.
 */
#include "notify/windowdelay.h"

// Must be owner's direct child: cancelling searches only those.
WindowDelay::WindowDelay(QObject *owner, int id, int durationMs, Kind kind)
    : QPauseAnimation(durationMs, owner)
    , m_id(id)
    , m_kind(kind)
{
}
