// Scenario files as the game runner reads them.
#include "fuzz/support/FuzzSupport.h"

#include "game/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)ParseScenarioText(fuzzing::Text(data, size), "fuzz.json", error);
    return 0;
}
