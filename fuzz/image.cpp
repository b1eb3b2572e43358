// Image files (PNG, JPEG) through the capped decoder the renderer reads them with.
#include "fuzz/support/FuzzSupport.h"

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto image = engine::DecodeImage(fuzzing::Text(data, size), error, size % 2 == 0);
    // Every pixel the image says it has is there.
    if (image && image->byteSize()) {
        volatile uint8_t last = image->pixels()[image->byteSize() - 1];
        (void)last;
    }
    return 0;
}
