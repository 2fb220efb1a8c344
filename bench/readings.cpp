// Reads the power status as the program does every second, as many times as asked, and nothing
// else: bench/syscalls-per-reading.sh counts its system calls at two counts of readings, so that
// what start-up costs drops out of the difference.
#include "platform/powerstatus.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const long readings = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (readings <= 0) {
        std::fprintf(stderr, "usage: ampelora_readings COUNT (reads AMPELORA_POWER_SUPPLY_ROOT)\n");
        return 2;
    }
    const auto reader = platform::CreatePowerStatusReader();
    int known = 0;
    for (long index = 0; index < readings; ++index)
        known += reader->read().has_value();
    return known == readings ? 0 : 1;
}
