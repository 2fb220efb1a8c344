#include "online/storedtext.h"
#include "online/updatestore.h"

#include "platform/systemerror.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString AppName = u"ZELVION - Ampelora"_qs;

TEST(UpdateStoreKeyNameTest, IsTheUpperCaseMd5OfTheNameInAsciiWithQuestionMarksForTheRest)
{
    // From an independent MD5 (Python's hashlib) of the bytes "ZELVION - Ampelora".
    EXPECT_EQ(UpdateStoreKeyName(AppName), u"A5642B320C45E8335CABF09FD66FCF42"_qs);
    EXPECT_EQ(UpdateStoreKeyName(u"Zé – Ä"_qs), UpdateStoreKeyName(u"Z? ? ?"_qs));
    EXPECT_NE(UpdateStoreKeyName(u"Zé"_qs), UpdateStoreKeyName(u"Ze"_qs));
}

TEST(StoredTextTest, RoundTripsAnyText)
{
    for (const QString &text :
         {QString(), u"https://example.com/download/ampelora-1.10.tar.gz?a=1&b=2"_qs,
          u"Ünïcödé ✓ 𝄞"_qs, u"\uFEFFleading byte-order mark"_qs, u"a\r\nb\0c"_qs}) {
        const QString stored = EncodeStoredText(text);
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(stored.size(), text.toUtf8().size() * 2);
        EXPECT_EQ(DecodeStoredText(stored), text);
        EXPECT_EQ(DecodeStoredText(stored.toLower()), text) << "letter case of the digits matters";
        EXPECT_EQ(DecodeStoredText(stored + u'F'), text) << "a last odd digit is not ignored";
    }
}

TEST(StoredTextTest, KeepsTheFormThatEarlierRunsStored)
{
    // The store outlives the program: a changed seed, multiplier or addend would make every
    // stored address unreadable.
    EXPECT_EQ(EncodeStoredText(u"https://a.b/"_qs), u"04D641C68B6674F6F165D8A3"_qs);
    // Not the plain bytes in hexadecimal, and each byte depends on those before it.
    EXPECT_NE(EncodeStoredText(u"aa"_qs).left(2), EncodeStoredText(u"aa"_qs).mid(2));
}

TEST(StoredTextTest, TextThatWasNotStoredDecodesToEmptyText)
{
    EXPECT_EQ(DecodeStoredText(u"0G"_qs), QString());
    EXPECT_EQ(DecodeStoredText(EncodeStoredText(u"abc"_qs) + u"zz"_qs), QString());
    EXPECT_EQ(DecodeStoredText(u" 4"_qs), QString());
    // Bytes that are no UTF-8: the encoded form of "é" with its second byte cut off.
    EXPECT_EQ(DecodeStoredText(EncodeStoredText(u"é"_qs).left(2)), QString());
}

class UpdateStoreTest : public ScratchFolderTest
{
protected:
    UpdateStore openedStore() const
    {
        UpdateStore store(folder, AppName);
        store.open();
        return store;
    }

    const QString folder = dir.filePath(u"config/ZELVION/Ampelora"_qs);
    const QString path = folder + u"/A5642B320C45E8335CABF09FD66FCF42.ini"_qs;
};

TEST_F(UpdateStoreTest, CreatesItsFolderAndKeepsEveryWriteForTheNextRun)
{
    {
        UpdateStore store = openedStore();
        EXPECT_EQ(store.path(), path);
        EXPECT_EQ(store.readText(u"LastUpdateCheck"_qs, u"none"_qs), u"none"_qs);
        store.writeText(u"LastUpdateCheck"_qs, u"16/12/2026"_qs);
        store.writeInteger(u"LastUpdateCheckCount"_qs, 3);
    }
    // Saved at each write, with nothing to do at exit.
    EXPECT_TRUE(readBytes(path).contains("[Settings]"));
    const UpdateStore store = openedStore();
    EXPECT_EQ(store.readText(u"LastUpdateCheck"_qs, {}), u"16/12/2026"_qs);
    EXPECT_EQ(store.readInteger(u"LastUpdateCheckCount"_qs, 0), 3);
}

TEST_F(UpdateStoreTest, AnIntegerThatDoesNotConvertReadsAsTheDefault)
{
    UpdateStore store = openedStore();
    for (const QString &text : {u"two"_qs, u""_qs, u"99999999999"_qs, u"1.5"_qs}) {
        store.writeText(u"ShowUpdate"_qs, text);
        EXPECT_EQ(store.readInteger(u"ShowUpdate"_qs, 1), 1) << text.toStdString();
    }
}

// A store file that cannot be used is moved aside, and the store starts empty and works.
TEST_F(UpdateStoreTest, AnUnusableFileIsMovedAsideAndTheStoreWorks)
{
    const QByteArray garbage = QByteArray("\xFF\xFE\x00garbage\x80\x81", 13).repeated(100);
    const std::vector<std::pair<const char *, std::function<void()>>> unusable{
        {"binary garbage", [&] { writeBytes(path, garbage); }},
        {"a folder", [&] { makeFolderWithContent(path); }},
        {"unreadable",
         [&] {
             writeBytes(path, "[Settings]\r\nShowUpdate=0\r\n");
             QFile::setPermissions(path, {});
         }},
    };
    for (const auto &[name, makeUnusable] : unusable) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        makeUnusable();
        UpdateStore store = openedStore();
        EXPECT_EQ(store.readInteger(u"ShowUpdate"_qs, 1), 1);
        store.writeInteger(u"ShowUpdate"_qs, 2);
        EXPECT_EQ(openedStore().readInteger(u"ShowUpdate"_qs, 1), 2);
        EXPECT_TRUE(QFileInfo::exists(path + u".bad"_qs));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}

TEST_F(UpdateStoreTest, AStoreThatCannotBeOpenedStillAnswersWithDefaults)
{
    // The folder's place is taken by a file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    writeBytes(folder, "not a folder");
    UpdateStore store(folder, AppName);
    EXPECT_THROW(store.open(), AppError);
    EXPECT_EQ(store.readInteger(u"LastUpdateCheckCount"_qs, 0), 0);
    EXPECT_THROW(store.writeInteger(u"LastUpdateCheckCount"_qs, 1), AppError);
}

} // namespace
