/*
 * Gives the settings' key names and stored words as shared constants; inline keeps one object of
 * each across all including sources.
 */
#pragma once

#include <QString>

// The keys of settings.ini and the texts of its switches.
namespace SettingsKey {
inline const QString SoundLowBattery = u"SoundLowBattery"_qs;
inline const QString SoundFullBattery = u"SoundFullBattery"_qs;
inline const QString MinimizeToSystemTray = u"MinimizeToSystemTray"_qs;
inline const QString MinimizeStartup = u"MinimizeStartup"_qs;
inline const QString AlertFull = u"AlertFull"_qs;
inline const QString AlertLow = u"AlertLow"_qs;
inline const QString AlertFullPercent = u"AlertFullPercent"_qs;
inline const QString AlertLowPercent = u"AlertLowPercent"_qs;
} // namespace SettingsKey

namespace SettingsValue {
// SettingsFile ignores case in key names but returns values as stored, so with == a stored "on"
// differs from On.
inline const QString On = u"ON"_qs;
inline const QString Off = u"OFF"_qs;
inline const QString NoSound = u"None"_qs;
} // namespace SettingsValue
