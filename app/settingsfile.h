#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

// The program's settings file: one INI section "Settings", held whole in memory and rewritten
// whole on every save. Names of sections and keys match without regard to case; values are
// compared exactly.
class SettingsFile final
{
public:
    explicit SettingsFile(QString path);

    // Loads the file when it exists. A file that cannot be read or is not valid UTF-8 is moved
    // aside to path + ".bad" (replacing an older one) so the user's values are not lost, and the
    // object starts empty. Throws SystemError when the file can be neither read nor moved aside;
    // the object is empty and usable then too.
    void open();

    QString readString(const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "0x" or "$"; a text that is no 32-bit integer gives defaultValue.
    int readInteger(const QString &key, int defaultValue) const;

    // Change the copy in memory only; a new key goes to the end of the section.
    void writeString(const QString &key, const QString &value);
    void writeInteger(const QString &key, int value);

    // Rewrites the whole file (UTF-8 with byte-order mark, CR LF line ends) through a temporary
    // file in the same folder renamed over it, so a failed save never leaves a half-written file.
    // Throws SystemError when the file cannot be written; the values stay in memory.
    void save() const;

    const QString &path() const { return m_path; }

private:
    // Items kept in file order and found by name without regard to case.
    template <typename Item>
    class NamedList
    {
    public:
        const Item *find(const QString &name) const
        {
            const auto found = m_positions.constFind(name.toCaseFolded());
            return found == m_positions.cend() ? nullptr : &m_items[*found];
        }

        // The item called name, appended when absent; the flag tells whether it was appended.
        std::pair<Item &, bool> findOrAppend(const QString &name)
        {
            const QString folded = name.toCaseFolded();
            if (const auto found = m_positions.constFind(folded); found != m_positions.cend())
                return {m_items[*found], false};
            m_positions.insert(folded, m_items.size());
            m_items.push_back(Item{name, {}});
            return {m_items.back(), true};
        }

        auto begin() const { return m_items.cbegin(); }
        auto end() const { return m_items.cend(); }

    private:
        std::vector<Item> m_items;
        QHash<QString, std::size_t> m_positions;
    };

    struct Entry
    {
        QString name;
        QString value;
    };

    struct Section
    {
        QString name;
        NamedList<Entry> entries;
    };

    void parse(QStringView text);
    QByteArray serialize() const;

    QString m_path;
    NamedList<Section> m_sections;
};
