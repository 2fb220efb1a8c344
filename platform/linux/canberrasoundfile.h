#pragma once

#include <QString>

namespace platform {

// Whether libcanberra reads the file at path as a sound: a PCM WAV of 8 or 16 bits, or Ogg
// Vorbis, by the same rules as libcanberra's own readers. libcanberra leaks the file descriptor
// of every file it opens and then fails to read, so it is given only files that pass here.
bool canberraReadsSoundFile(const QString &path);

} // namespace platform
