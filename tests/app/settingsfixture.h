#pragma once

#include "app/settings.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Settings over a settings.ini in a folder of the test's own.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The settings over the file as it is now, opened; shipped files are named "<shipped>/NAME".
    Settings &open(bool desktopNotificationsByDefault = false)
    {
        settings.emplace(
            path(), [](const QString &name) -> QString { return u"<shipped>/"_qs + name; },
            desktopNotificationsByDefault);
        settings->open();
        return *settings;
    }

    QString path() const { return folder.filePath(u"settings.ini"_qs); }

    QTemporaryDir folder;
    std::optional<Settings> settings;
};
