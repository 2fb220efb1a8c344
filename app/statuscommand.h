#pragma once

#include "insight/chargesample.h"
#include "platform/batterydetails.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// What `ampelora --status` prints: the batteries read once, the system's time remaining from the
// reading's own draw or, where the machine tells none, from the charge history the running
// program keeps. Nothing is written. json: the JSON form, else the text lines.
QByteArray StatusOutput(bool json, platform::BatteryDetailsReader &reader,
                        const std::vector<ChargeSample> &history, qint64 now);
