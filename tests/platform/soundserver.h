#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, with a null sink named "test", for as long as it lives.
class SoundServer final
{
public:
    SoundServer();
    ~SoundServer();
    Q_DISABLE_COPY_MOVE(SoundServer)

    // The server's address for PULSE_SERVER once it listens; empty when it did not start.
    QByteArray address();
    // Once it listens, this process's sounds go to it (PULSE_SERVER), not to the test's file
    // output; false when it did not start.
    bool takeThisProcessSounds();

    // Records what the sink plays to a WAV file until stopRecording(); false when it cannot.
    bool startRecording(const QString &path);
    void stopRecording();

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_runtime;
    QProcess m_server;
    QProcess m_recorder;
};
