#include "platform/linux/soundthread.h"
#include "platform/soundengine.h"

#include "soundfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// How many of GStreamer's plugin loading messages came from the test's thread and from others.
struct PluginLoading
{
    GThread *testThread = g_thread_self();
    std::atomic<int> onTestThread = 0;
    std::atomic<int> elsewhere = 0;
};

void countPluginLoading(GstDebugCategory *category, GstDebugLevel, const gchar *,
                        const gchar *function, gint, GObject *, GstDebugMessage *, gpointer data)
{
    // The category also tells of features being finalized, which loads nothing.
    if (g_strcmp0(gst_debug_category_get_name(category), "GST_PLUGIN_LOADING") != 0
        || g_strcmp0(function, "gst_plugin_feature_load") != 0)
        return;
    auto *loading = static_cast<PluginLoading *>(data);
    ++(g_thread_self() == loading->testThread ? loading->onTestThread : loading->elsewhere);
}

// Its own process, so that no plugin is loaded before. Loading a plugin maps its library and
// runs its set-up, which can take long on a busy disk: neither the engine's start nor a stream
// may do it on the thread that calls them, the program's only thread for its windows. An m4a,
// since only what libsndfile cannot decode goes to GStreamer.
TEST(SoundThreadsTest, PluginsLoadOffTheCallingThread)
{
    QTemporaryDir inputs;
    QTemporaryDir outputs;
    ASSERT_TRUE(inputs.isValid() && outputs.isValid());
    qputenv("AMPELORA_SOUND_OUTPUT", QFile::encodeName(outputs.path()));
    const QString tone = inputs.filePath(u"tone.m4a"_qs);
    ASSERT_TRUE(makeTone(tone, 0.3));
    gst_init(nullptr, nullptr);
    PluginLoading loading;
    gst_debug_add_log_function(countPluginLoading, &loading, nullptr);
    gst_debug_set_threshold_for_name("GST_PLUGIN_LOADING", GST_LEVEL_LOG);

    const std::unique_ptr<platform::SoundEngine> engine = platform::CreateSoundEngine();
    ASSERT_TRUE(engine->init());
    int failures = 0;
    engine->setFailureHandler([&failures](platform::SoundHandle, const QString &) { ++failures; });
    const platform::SoundHandle stream = engine->createStream(tone);
    ASSERT_NE(stream, 0U);
    engine->play(stream);
    const int duringCalls = loading.onTestThread;
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->streamCount() == 0; }, 30000));
    engine->shutdown();
    gst_debug_remove_log_function(countPluginLoading);

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(duringCalls, 0);
    EXPECT_EQ(loading.onTestThread, 0);
    EXPECT_GT(loading.elsewhere, 0) << "no plugin loading seen at all";
}

// Whatever ends the thread's loop (here its own quit, as a failed poll would), nothing waits for it
// afterwards: a job handed to run() then runs on the caller, one posted is refused, and the
// thread ends. A hang is the failure.
TEST(SoundThreadTest, WaitsForNothingOnceItsLoopHasEnded)
{
    platform::SoundThread thread;
    thread.run([&thread] { thread.api()->quit(thread.api(), 0); });

    std::thread::id ranOn;
    int runs = 0;
    thread.run([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
    });

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(thread.post([] {}));
}

} // namespace
