/*
 * Words the error for a failed look-up, telling a missing object from a missing component.
 */
#include "engine/core/Check.h"

#include "engine/core/ClassInfo.h"

namespace engine {

void ReportMissing(const Component& self, std::string_view path, const SceneObject* found,
                   const std::type_info& wanted) {
    if (!found) {
        self.reportErrorf("finds no active object \"{}\"", path);
        return;
    }
    // An unregistered class has no entry, so its implementation-defined type_info name is shown.
    const ClassInfo* info = FindClassInfo(self.engine(), wanted);
    self.reportErrorf("finds no {} on \"{}\"", info ? info->name : std::string(wanted.name()), path);
}

}  // namespace engine
