// The weapon catalog data file.
#include "fuzz/support/FuzzSupport.h"

#include "weapons/WeaponItemSO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)ParseWeaponCatalog(fuzzing::Text(data, size), "fuzz.json");
    return 0;
}
