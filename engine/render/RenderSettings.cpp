#include "engine/render/RenderSettings.h"

namespace engine {

bool QualityFromName(std::string_view name, Quality& out) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        if (name == QualityName(q)) {
            out = q;
            return true;
        }
    return false;
}

const char* QualityName(Quality q) {
    switch (q) {
        case Quality::Low: return "low";
        case Quality::Medium: return "medium";
        case Quality::High: return "high";
    }
    return "medium";
}

}  // namespace engine
