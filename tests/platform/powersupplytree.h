#pragma once

#include "tests/testfolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Fake power-supply folders, laid out as the kernel's /sys/class/power_supply, for the readers.

// One node of a fake power-supply folder; its path is relative to the folder and may leave it
// ("../devices/...") the way the kernel's entries link to device folders.
struct Node
{
    enum Kind { File, Link, Fifo, Folder };
    QString path;
    QByteArray bytes; // a file's exact content, or a link's target
    Kind kind = File;
};
using Tree = std::vector<Node>;

inline Tree operator+(Tree first, const Tree &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A supply folder whose attributes read as the kernel writes them: the value and a newline.
inline Tree supply(const char *folder,
                   std::initializer_list<std::pair<const char *, const char *>> values)
{
    Tree tree;
    for (const auto &[name, value] : values)
        tree.push_back({QString::fromLatin1(folder) + u'/' + QString::fromLatin1(name),
                        QByteArray(value) + '\n'});
    return tree;
}

inline Tree battery(const char *folder, const char *status, const char *capacity)
{
    return supply(
        folder,
        {{"type", "Battery"}, {"present", "1"}, {"status", status}, {"capacity", capacity}});
}

inline Tree adapter(const char *folder, const char *type, const char *online)
{
    return supply(folder, {{"type", type}, {"online", online}});
}

inline Tree ac(const char *online)
{
    return adapter("AC", "Mains", online);
}

// A wireless mouse's battery: it powers the mouse, not the machine.
inline Tree mouse(const char *status)
{
    return supply("hidpp_battery_0", {{"type", "Battery"},
                                      {"scope", "Device"},
                                      {"status", status},
                                      {"capacity", "5"},
                                      {"online", "1"}});
}

inline Tree ups()
{
    return supply("ups0",
                  {{"type", "UPS"}, {"status", "Charging"}, {"capacity", "100"}, {"online", "1"}});
}

// Writes the nodes under root, a later node replacing an earlier file at the same path.
[[nodiscard]] inline bool write(const QString &root, const Tree &tree)
{
    if (!QDir().mkpath(root))
        return false;
    for (const Node &node : tree) {
        const QString path = root + u'/' + node.path;
        const QByteArray native = QFile::encodeName(path);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile::remove(path);
        bool made = false;
        switch (node.kind) {
        case Node::File: {
            QFile file(path);
            made = file.open(QIODevice::WriteOnly) && file.write(node.bytes) == node.bytes.size();
            break;
        }
        case Node::Link:
            made = ::symlink(node.bytes.constData(), native.constData()) == 0;
            break;
        case Node::Fifo:
            made = ::mkfifo(native.constData(), 0644) == 0;
            break;
        case Node::Folder:
            made = QDir().mkpath(path);
            break;
        }
        if (!made)
            return false;
    }
    return true;
}

// A test whose readers read a fake folder, m_root, which it writes.
class PowerSupplyTreeTest : public testing::Test
{
protected:
    QTemporaryDir m_folder;
    QString m_root = m_folder.path() + u"/power_supply"_qs;
    ScopedFolderVariable m_environment{"AMPELORA_POWER_SUPPLY_ROOT", m_root};
};
