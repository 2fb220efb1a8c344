#pragma once

#include "batteryfigures.h"

#include <QString>

#include <optional>

// The firmware's charge limit against the full alert: a laptop whose firmware stops charging at
// 80 % never reaches a full level of 90, and the full alert never fires.
struct ChargeLimitNotice
{
    int limit = 0;
    int fullLevel = 0;

    // "Charge Limit"
    static QString title();
    // "Charging stops at 80 %."
    QString firstLine() const;
    // "The full alert at 90 % cannot fire."
    QString secondLine() const;

    friend bool operator==(const ChargeLimitNotice &, const ChargeLimitNotice &) = default;
};

// The notice due for report while the full alert is on at fullLevel (none: off).
std::optional<ChargeLimitNotice> ChargeLimitNoticeFor(const InsightReport &report,
                                                      std::optional<int> fullLevel);
