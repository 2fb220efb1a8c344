#include "settings.h"

#include <QLatin1StringView>

#include <algorithm>
#include <optional>
#include <utility>

// In the order the program reads them at start-up.
enum class Settings::Key {
    SoundLowBattery,
    SoundFullBattery,
    MinimizeToSystemTray,
    MinimizeStartup,
    AlertFull,
    AlertLow,
    AlertFullPercent,
    AlertLowPercent,
    DesktopNotifications,
    CriticalAction,
    CriticalPercent,
};

namespace {

const QString On = u"ON"_qs;
const QString Off = u"OFF"_qs;
const QString NoSound = u"None"_qs;

enum class Rule {
    ShippedFile,   // a path, by default that of a file the program ships
    OnUnlessOff,   // a switch that is on unless stored as exactly "OFF"
    OnlyOn,        // a switch that is on only when stored as exactly "ON"
    Level,         // a whole percent
    SessionSwitch, // OnUnlessOff where the session's default is on, else OnlyOn
    ActionName,    // one of CriticalActionNames; any other text reads as the first
};

// What start-up writes back after reading, as setting a control from the file does.
enum class WriteBack {
    Never,
    WhenOn,    // a check box checked from the file stores itself
    WhenMoved, // a track bar moved from its default position stores its level
};

struct KeyRule
{
    QLatin1StringView name;
    Rule rule;
    WriteBack writeBack = WriteBack::Never;
    QLatin1StringView shippedFile = {};
    int defaultLevel = 0;
    int lowest = 0;  // after the track bar's own range of 0 to 100
    int highest = 0; // ditto
};

// Indexed by CriticalAction.
constexpr QLatin1StringView CriticalActionNames[] = {
    QLatin1StringView("None"),
    QLatin1StringView("Suspend"),
    QLatin1StringView("Hibernate"),
    QLatin1StringView("PowerOff"),
};

constexpr int TrackBarMinimum = 0;
constexpr int TrackBarMaximum = 100;

// Indexed by Settings::Key.
constexpr KeyRule Rules[] = {
    {QLatin1StringView("SoundLowBattery"), Rule::ShippedFile, WriteBack::Never,
     QLatin1StringView("sound-low.mp3")},
    {QLatin1StringView("SoundFullBattery"), Rule::ShippedFile, WriteBack::Never,
     QLatin1StringView("sound-full.mp3")},
    {QLatin1StringView("MinimizeToSystemTray"), Rule::OnUnlessOff},
    {QLatin1StringView("MinimizeStartup"), Rule::OnlyOn},
    {QLatin1StringView("AlertFull"), Rule::OnlyOn, WriteBack::WhenOn},
    {QLatin1StringView("AlertLow"), Rule::OnlyOn, WriteBack::WhenOn},
    // The two levels never meet: full stays at 51 or more, low at 49 or less.
    {QLatin1StringView("AlertFullPercent"), Rule::Level, WriteBack::WhenMoved, {}, 90, 51, 100},
    {QLatin1StringView("AlertLowPercent"), Rule::Level, WriteBack::WhenMoved, {}, 10, 0, 49},
    {QLatin1StringView("DesktopNotifications"), Rule::SessionSwitch},
    {QLatin1StringView("CriticalAction"), Rule::ActionName},
    // Below the low alert's level as well: see criticalPercent().
    {QLatin1StringView("CriticalPercent"), Rule::Level, WriteBack::Never, {}, 5, 1, 20},
};

const KeyRule &ruleOf(Settings::Key key)
{
    return Rules[static_cast<int>(key)];
}

QString nameOf(const KeyRule &rule)
{
    return QString(rule.name);
}

QString onOff(bool on)
{
    return on ? On : Off;
}

} // namespace

Settings::Settings(const QString &path, std::function<QString(const QString &)> shippedFile,
                   bool desktopNotificationsByDefault)
    // A settings.ini kept in a dotfile repository is a link the user made on purpose.
    : m_file(path, platform::LinkHandling::FollowLink)
    , m_shippedFile(std::move(shippedFile))
    , m_desktopNotificationsByDefault(desktopNotificationsByDefault)
{
}

void Settings::open()
{
    m_file.open();
}

void Settings::storeStartupValues()
{
    bool written = false;
    for (int index = 0; index < int(std::size(Rules)); ++index) {
        const auto key = static_cast<Key>(index);
        const KeyRule &rule = Rules[index];
        std::optional<QString> value;
        switch (rule.writeBack) {
        case WriteBack::Never:
            break;
        case WriteBack::WhenOn:
            if (isOn(key))
                value = On;
            break;
        case WriteBack::WhenMoved: {
            const int position = std::clamp(m_file.readInteger(nameOf(rule), rule.defaultLevel),
                                            TrackBarMinimum, TrackBarMaximum);
            if (position != rule.defaultLevel)
                value = QString::number(level(key));
            break;
        }
        }
        if (value) {
            m_file.writeString(nameOf(rule), *value);
            written = true;
        }
    }
    if (written)
        m_file.save();
}

QString Settings::text(Key key) const
{
    const KeyRule &rule = ruleOf(key);
    switch (rule.rule) {
    case Rule::ShippedFile:
        return m_file.readString(nameOf(rule), m_shippedFile(QString(rule.shippedFile)));
    case Rule::OnUnlessOff:
        return m_file.readString(nameOf(rule), Off);
    case Rule::OnlyOn:
    case Rule::Level:
    case Rule::SessionSwitch:
    case Rule::ActionName:
        break;
    }
    return m_file.readString(nameOf(rule), {});
}

bool Settings::isOn(Key key) const
{
    const QString value = text(key);
    const Rule rule = ruleOf(key).rule;
    const bool onUnlessOff = rule == Rule::OnUnlessOff
                             || (rule == Rule::SessionSwitch && m_desktopNotificationsByDefault);
    return onUnlessOff ? value != Off : value == On;
}

int Settings::level(Key key) const
{
    const KeyRule &rule = ruleOf(key);
    return std::clamp(m_file.readInteger(nameOf(rule), rule.defaultLevel), rule.lowest,
                      rule.highest);
}

void Settings::store(Key key, const QString &value)
{
    m_file.writeString(nameOf(ruleOf(key)), value);
    m_file.save();
}

namespace {

template <typename Key>
Key byKind(AlertKind kind, Key low, Key full)
{
    return kind == AlertKind::Low ? low : full;
}

} // namespace

QString Settings::soundFile(AlertKind kind) const
{
    return text(byKind(kind, Key::SoundLowBattery, Key::SoundFullBattery));
}

bool Settings::isNoSound(AlertKind kind) const
{
    return soundFile(kind) == NoSound;
}

void Settings::setSoundFile(AlertKind kind, const QString &path)
{
    store(byKind(kind, Key::SoundLowBattery, Key::SoundFullBattery), path);
}

void Settings::setNoSound(AlertKind kind)
{
    setSoundFile(kind, NoSound);
}

bool Settings::minimizeToTray() const
{
    return isOn(Key::MinimizeToSystemTray);
}

void Settings::setMinimizeToTray(bool on)
{
    store(Key::MinimizeToSystemTray, onOff(on));
}

bool Settings::minimizeStartup() const
{
    return isOn(Key::MinimizeStartup);
}

void Settings::setMinimizeStartup(bool on)
{
    store(Key::MinimizeStartup, onOff(on));
}

bool Settings::desktopNotifications() const
{
    return isOn(Key::DesktopNotifications);
}

void Settings::setDesktopNotifications(bool on)
{
    if (on != desktopNotifications())
        store(Key::DesktopNotifications, onOff(on));
}

bool Settings::alertEnabled(AlertKind kind) const
{
    return isOn(byKind(kind, Key::AlertLow, Key::AlertFull));
}

void Settings::setAlertEnabled(AlertKind kind, bool on)
{
    store(byKind(kind, Key::AlertLow, Key::AlertFull), onOff(on));
}

int Settings::alertLevel(AlertKind kind) const
{
    return level(byKind(kind, Key::AlertLowPercent, Key::AlertFullPercent));
}

int Settings::setAlertLevel(AlertKind kind, int position)
{
    const Key key = byKind(kind, Key::AlertLowPercent, Key::AlertFullPercent);
    const KeyRule &rule = ruleOf(key);
    const int allowed = std::clamp(position, rule.lowest, rule.highest);
    store(key, QString::number(allowed));
    return allowed;
}

CriticalAction Settings::criticalAction() const
{
    const QString name = text(Key::CriticalAction);
    for (int index = 0; index < int(std::size(CriticalActionNames)); ++index) {
        if (name == CriticalActionNames[index])
            return static_cast<CriticalAction>(index);
    }
    return CriticalAction::None;
}

void Settings::setCriticalAction(CriticalAction action)
{
    if (action != criticalAction())
        store(Key::CriticalAction, QString(CriticalActionNames[static_cast<int>(action)]));
}

int Settings::criticalPercentCeiling() const
{
    return std::clamp(alertLevel(AlertKind::Low) - 1, ruleOf(Key::CriticalPercent).lowest,
                      ruleOf(Key::CriticalPercent).highest);
}

int Settings::criticalPercent() const
{
    return std::min(level(Key::CriticalPercent), criticalPercentCeiling());
}

int Settings::setCriticalPercent(int percent)
{
    const int allowed =
        std::clamp(percent, ruleOf(Key::CriticalPercent).lowest, criticalPercentCeiling());
    // Against what is stored, not what is in effect: a choice the low level holds down now is
    // still the user's once the low level rises again.
    if (allowed != level(Key::CriticalPercent))
        store(Key::CriticalPercent, QString::number(allowed));
    return allowed;
}

AlertChoices Settings::alertChoices() const
{
    const auto alert = [this](AlertKind kind) {
        return AlertChoices::Alert{
            .enabled = alertEnabled(kind),
            .level = alertLevel(kind),
            .soundFile = soundFile(kind),
        };
    };
    return {
        .low = alert(AlertKind::Low),
        .full = alert(AlertKind::Full),
        .desktopNotifications = desktopNotifications(),
        .criticalAction = criticalAction(),
        .criticalLevel = criticalPercent(),
    };
}
