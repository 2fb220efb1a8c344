/*
 * Runs a private PulseAudio daemon and a parecord client as child processes, both given the same
 * temporary runtime folder, which is how the recorder finds the daemon. The constructor only
 * launches the daemon; address() waits for its socket, and both redirecting sounds and recording
 * go through it first.
 */
#include "soundserver.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

SoundServer::SoundServer()
{
    const QString program = QStandardPaths::findExecutable(u"pulseaudio"_qs);
    if (program.isEmpty() || !m_runtime.isValid())
        return;
    m_server.setProcessEnvironment(environment());
    // With -n the default script is skipped, so just the modules named here load; undaemonized,
    // the server stays a child that terminate() reaches.
    m_server.start(program,
                   {u"-n"_qs, u"--daemonize=no"_qs, u"--exit-idle-time=-1"_qs, u"-L"_qs,
                    u"module-null-sink sink_name=test"_qs, u"-L"_qs,
                    u"module-native-protocol-unix"_qs, u"-L"_qs, u"module-always-sink"_qs});
}

SoundServer::~SoundServer()
{
    // The recorder is a client of the server, so it ends first, while its connection still stands.
    stopRecording();
    m_server.terminate();
    m_server.waitForFinished();
}

QProcessEnvironment SoundServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_qs, m_runtime.path());
    environment.insert(u"HOME"_qs, m_runtime.path());
    return environment;
}

QByteArray SoundServer::address()
{
    const QString socket = m_runtime.filePath(u"pulse/native"_qs);
    // A server that was not launched gives an empty address at once, without the 10 s wait.
    if (m_server.state() == QProcess::NotRunning
        || !QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000))
        return {};
    return "unix:" + QFile::encodeName(socket);
}

bool SoundServer::takeThisProcessSounds()
{
    const QByteArray listening = address();
    if (listening.isEmpty())
        return false;
    qputenv("PULSE_SERVER", listening);
    qunsetenv("AMPELORA_SOUND_OUTPUT");
    return true;
}

bool SoundServer::startRecording(const QString &path)
{
    const QString program = QStandardPaths::findExecutable(u"parecord"_qs);
    if (program.isEmpty() || address().isEmpty())
        return false;
    m_recorder.setProcessEnvironment(environment());
    // PulseAudio names a sink's monitor source after it, so test.monitor carries what the sink
    // "test" plays.
    m_recorder.start(program, {u"-d"_qs, u"test.monitor"_qs, u"--file-format=wav"_qs, path});
    // Recording once the file holds more than its header.
    return QTest::qWaitFor([&] { return QFileInfo(path).size() > 4096; }, 10000);
}

void SoundServer::stopRecording()
{
    if (m_recorder.state() == QProcess::NotRunning)
        return;
    // parecord closes its file, header and all, on a terminate.
    m_recorder.terminate();
    // Callers may read the recording on return, so the file must be finished by then.
    m_recorder.waitForFinished();
}
