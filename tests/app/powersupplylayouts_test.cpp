// The table of real machines' power-supply folders (tools/power-supply-layouts): each one written
// by tools/fake-battery.sh as demos write it, read as the alerts and `--status` read it, and
// compared with what its file says a user must see.
#include "app/statuscommand.h"
#include "platform/batterydetails.h"
#include "platform/powerstatus.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const QString Layouts = QStringLiteral(AMPELORA_LAYOUTS);

std::vector<std::string> layoutNames()
{
    // The names are sorted so that the tests keep the same order everywhere. chopped(7) removes
    // the seven characters of ".layout"; without a matching file the list is empty and no layout
    // is tested.
    std::vector<std::string> names;
    for (const QString &file : QDir(Layouts).entryList({u"*.layout"_qs}, QDir::Files, QDir::Name))
        names.push_back(file.chopped(7).toStdString());
    return names;
}

// The expectation line: "#= percent=62 state=discharging ...".
QMap<QString, QString> expectationsOf(const QString &name)
{
    // A file that cannot be opened gives an empty map, which the check for ten entries then
    // reports.
    QFile file(Layouts + u'/' + name + u".layout"_qs);
    QMap<QString, QString> expected;
    if (!file.open(QIODevice::ReadOnly))
        return expected;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("#= "))
            continue;
        // mid(3) drops the "#= " mark. "percent=62" splits at its first '=' into "percent" and
        // "62"; a further '=' would stay in the value.
        for (const QString &pair : QString::fromUtf8(line.mid(3)).split(u' ', Qt::SkipEmptyParts))
            expected.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    return expected;
}

// The JSON's value as the layout files write it: watts and watt-hours with two decimals, states
// with '-' for spaces.
std::string asWritten(const QString &key, const QJsonValue &value)
{
    // These keys need fixed decimals even for whole numbers, so that 45 becomes "45.00". Spaces in
    // states become '-' because the expectation line is itself split at spaces.
    static const QStringList Real{u"energy_now_wh"_qs, u"energy_full_wh"_qs, u"power_w"_qs};
    QString text;
    if (value.isNull())
        text = u"null"_qs;
    else if (value.isBool())
        text = value.toBool() ? u"true"_qs : u"false"_qs;
    else if (value.isString())
        text = value.toString().replace(u' ', u'-');
    else if (Real.contains(key))
        text = QString::number(value.toDouble(), 'f', 2);
    else
        text = QString::number(value.toInteger());
    return text.toStdString();
}

class PowerSupplyLayoutTest : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the script's environment is changed here; the readers run in this process and get
        // the variable from ScopedFolderVariable. A failed assertion in SetUp() keeps the test
        // body from running on a half-written folder.
        environment.insert(u"AMPELORA_POWER_SUPPLY_ROOT"_qs, m_root);
        script.setProcessEnvironment(environment);
        script.start(u"bash"_qs, {QStringLiteral(AMPELORA_FAKE_BATTERY), u"layout"_qs, name()});
        ASSERT_TRUE(script.waitForFinished(30'000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    QString name() const { return QString::fromStdString(GetParam()); }

    QByteArray status(bool json) const
    {
        // Has to live until StatusOutput() returns, since the reading happens inside that call.
        const ScopedFolderVariable root("AMPELORA_POWER_SUPPLY_ROOT", m_root);
        const auto reader = platform::CreateBatteryDetailsReader();
        return StatusOutput(json, *reader, {}, 1'800'000'000);
    }

    // Declared before m_root, whose initializer asks it for the path. Its destructor removes the
    // folder with all the script wrote.
    QTemporaryDir m_folder;
    QString m_root = m_folder.path() + u"/power_supply"_qs;
};

TEST_P(PowerSupplyLayoutTest, ReadsAsTheUserMustSeeIt)
{
    const QMap<QString, QString> expected = expectationsOf(name());
    // A key added to the layouts needs this number raised and the key written in every layout
    // file.
    ASSERT_EQ(expected.size(), 10) << "the layout's expectation line is missing or incomplete";
    const QJsonObject report = QJsonDocument::fromJson(status(true)).object();
    const QJsonObject system = report[u"system"_qs].toObject();
    for (const QString &key : expected.keys()) {
        // These two are arrays beside "system" in the report, and the layout gives only their
        // length; the other keys are looked up inside "system".
        if (key == u"batteries" || key == u"devices") {
            EXPECT_EQ(report[key].toArray().size(), expected[key].toInt()) << key.toStdString();
            continue;
        }
        EXPECT_EQ(asWritten(key, system[key]), expected[key].toStdString()) << key.toStdString();
    }
}

// The alerts' reading gives the same charge as the report, which reads every figure.
TEST_P(PowerSupplyLayoutTest, TheAlertsSeeTheSameCharge)
{
    const ScopedFolderVariable root("AMPELORA_POWER_SUPPLY_ROOT", m_root);
    const auto status = platform::CreatePowerStatusReader()->read();
    ASSERT_TRUE(status);
    const auto details = platform::CreateBatteryDetailsReader()->read();
    ASSERT_TRUE(details);
    // Compares the whole summary and not just the charge, so the two readers cannot drift apart in
    // any field that takes part in the comparison.
    EXPECT_EQ(*status, details->summary);
    const QString percent = expectationsOf(name()).value(u"percent"_qs);
    EXPECT_EQ(status->percent ? QString::number(*status->percent) : u"null"_qs, percent);
}

// The text is for terminals: no unknown figure shown as such, nothing that acts on a terminal,
// nothing wider than one.
TEST_P(PowerSupplyLayoutTest, TextShowsOnATerminal)
{
    const QString text = QString::fromUtf8(status(false));
    EXPECT_FALSE(text.contains(u"null"_qs)) << text.toStdString();
    // The class skips \x0a, as line feeds are the one control character the text may hold. Tabs,
    // escapes and the Unicode line and paragraph separators are caught.
    static const QRegularExpression Control(
        u"[\\x00-\\x09\\x0b-\\x1f\\x7f-\\x9f\\x{2028}\\x{2029}]"_qs);
    EXPECT_FALSE(text.contains(Control)) << text.toStdString();
    for (const QString &line : text.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, PowerSupplyLayoutTest, testing::ValuesIn(layoutNames()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             // GoogleTest allows no '-' in a test name. Two layouts that differ
                             // only in '-' against '_' would get the same name, which it rejects.
                             std::string name;
                             for (const char c : info.param)
                                 name += c == '-' ? '_' : c;
                             return name;
                         });

} // namespace
