#include "platform/simplesoundplayer.h"

#include "canberrasoundfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <canberra.h>
#include <dlfcn.h>
#include <link.h>

#include <vector>

namespace platform {

namespace {

const char kDefaultEvent[] = "dialog-warning";

// libcanberra's driver modules, as it names them, not the library itself.
bool isDriverModule(const char *path)
{
    static const QRegularExpression driver(u"/libcanberra-[a-z]+\\.so$"_qs);
    return driver.match(QFile::decodeName(path)).hasMatch();
}

// A context's sounds play on threads that the context does not wait for, and destroying it
// unloads its driver: a thread still ending then ran code that was gone, and the program
// crashed. So the drivers loaded stay loaded until the program ends.
void keepDriversLoaded()
{
    std::vector<QByteArray> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            if (isDriverModule(info->dlpi_name))
                static_cast<std::vector<QByteArray> *>(found)->emplace_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // Never closed: the handle only marks the loaded module as one never to unload.
    for (const QByteArray &driver : drivers)
        dlopen(driver.constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

struct ContextDeleter
{
    void operator()(ca_context *context) const
    {
        keepDriversLoaded();
        ca_context_destroy(context);
    }
};

ca_context *newContext()
{
    ca_context *context = nullptr;
    return ca_context_create(&context) == CA_SUCCESS ? context : nullptr;
}

// libcanberra finds the sound and starts it at once, then plays it on a thread of its own.
class CanberraSimpleSoundPlayer final : public SimpleSoundPlayer
{
public:
    CanberraSimpleSoundPlayer()
        : m_context(newContext())
    {
    }

    void play(const QString &text) override
    {
        if (!m_context)
            return;
        if (plays(CA_PROP_EVENT_ID, text.toUtf8()))
            return;
        // Only regular files: opening a pipe or a device could wait forever. Only files it
        // reads: libcanberra keeps the descriptor of a file it fails to read open for good.
        if (QFileInfo(text).isFile() && canberraReadsSoundFile(text)
            && plays(CA_PROP_MEDIA_FILENAME, QFile::encodeName(text)))
            return;
        plays(CA_PROP_EVENT_ID, kDefaultEvent);
    }

private:
    bool plays(const char *property, const QByteArray &value)
    {
        return ca_context_play(m_context.get(), 0, property, value.constData(), nullptr)
               == CA_SUCCESS;
    }

    std::unique_ptr<ca_context, ContextDeleter> m_context;
};

} // namespace

std::unique_ptr<SimpleSoundPlayer> CreateSimpleSoundPlayer()
{
    return std::make_unique<CanberraSimpleSoundPlayer>();
}

} // namespace platform
