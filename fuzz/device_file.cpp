// Device files of the simulated device.
#include "fuzz/support/FuzzSupport.h"

#include "native/DeviceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)native::ParseDeviceText(fuzzing::Text(data, size), "fuzz.json", error);
    return 0;
}
