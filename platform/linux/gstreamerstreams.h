#pragma once

#include "platform/soundengine.h"

#include <QObject>
#include <QString>

#include <gst/gst.h>

#include <functional>
#include <map>
#include <memory>

namespace platform {

// The GStreamer pipelines of the sound engine's streams, one playbin per stream, for what nothing
// lighter plays. Every call returns at once: starting GStreamer (on the first stream), building a
// pipeline, loading plugins, opening the file and connecting to the sound server are done in turn
// on a thread of GLib's shared pool that lives only while there is work. What a pipeline does is
// reported, once it is freed, on the context's thread.
class GstreamerStreams final
{
public:
    // A stream ended and its pipeline is freed: failed when it ended before any of it was heard.
    using EndHandler = std::function<void(SoundHandle stream, bool failed)>;

    GstreamerStreams(QObject *context, EndHandler onEnd);
    // Waits for the pipelines to be freed.
    ~GstreamerStreams();

    // A pipeline of the file at path, which starts to open and decode it; fileOutput, when not
    // empty, names the WAV file that takes the sound in place of the device.
    void create(SoundHandle stream, const QString &path, const QString &fileOutput);
    void setState(SoundHandle stream, GstState state);
    // Frees the pipeline; its end is not reported.
    void free(SoundHandle stream);
    // Frees every pipeline and waits until they are freed; none of their ends is reported.
    void freeAll();

private:
    Q_DISABLE_COPY_MOVE(GstreamerStreams)

    struct PipelineDeleter
    {
        void operator()(GstElement *pipeline) const;
    };
    using Pipeline = std::unique_ptr<GstElement, PipelineDeleter>;

    struct Stream
    {
        Pipeline pipeline;
        // Decoded up to its first sound: from then on an end is no failure of the file.
        bool holdsSound = false;
    };

    // What a pipeline's bus tells, as the bus watch hands it over.
    enum class BusEvent { Prerolled, Ended, Failed };
    struct BusWatch;
    static GstBusSyncReply onBusMessage(GstBus *bus, GstMessage *message, gpointer watch);

    // Runs job after every job queued before it, on the pool's thread.
    void enqueue(std::function<void()> job);
    static void runJob(gpointer job, gpointer);

    // On the pool's thread only, as is m_streams.
    void build(SoundHandle stream, const QString &path, const QString &fileOutput);
    void onBusEvent(SoundHandle stream, const GstElement *pipeline, BusEvent event);
    void end(SoundHandle stream, bool failed);

    QObject *m_context;
    EndHandler m_onEnd;
    GThreadPool *m_pool;
    std::map<SoundHandle, Stream> m_streams;
};

} // namespace platform
