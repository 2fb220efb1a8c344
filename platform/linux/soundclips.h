#pragma once

#include "platform/linux/soundfiledecoder.h"

#include <QString>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Short sounds kept decoded, so that one played again, as the full alert's is every 30 s, is read
// from memory instead of being decoded anew. A file that has changed since, or is gone, is opened
// again as any other. Used from one thread only.
class SoundClips final
{
public:
    // A decoder of the file at path, reading from memory what was decoded of the same file
    // before; nothing when the file cannot be decoded.
    std::unique_ptr<SoundFileDecoder> open(const QString &path);

private:
    // What tells a file from the one that was there before: a new file at the same path, or the
    // same file written again, differs in at least one of these.
    struct FileStamp
    {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        // Moves with every write as the modification time does, but no program can set it back,
        // as touch -r or rsync --inplace -t set back the other after rewriting a file.
        timespec changed;

        bool operator==(const FileStamp &other) const;
    };

    // Nothing when the file cannot be looked at.
    static std::optional<FileStamp> stampOf(const QString &path);

    struct Clip
    {
        QString path;
        FileStamp stamp;
        std::shared_ptr<const DecodedSound> sound;
    };

    // Newest last.
    std::vector<Clip> m_clips;
};

} // namespace platform
