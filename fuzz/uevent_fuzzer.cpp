// Fuzzes the filter of the kernel's uevent messages with any message: it reads none of it past its
// end, and says "power supply" exactly when one of its NUL-separated fields is
// "SUBSYSTEM=power_supply", as a plain split of the message tells.
#include "platform/linux/supplywatch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<char> bytes(data, data + size);
    const std::string_view message(bytes.data(), bytes.size());
    bool expected = false;
    std::string field;
    for (std::size_t index = 0; index <= message.size(); ++index) {
        if (index == message.size() || message[index] == '\0') {
            expected = expected || field == "SUBSYSTEM=power_supply";
            field.clear();
        } else {
            field += message[index];
        }
    }
    if (platform::isPowerSupplyEvent(message) != expected) {
        std::fprintf(stderr, "uevent: the filter and the split disagree\n");
        std::abort();
    }
    return 0;
}
