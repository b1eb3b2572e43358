#include "match/CircleClip.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Ui.h"

void CircleClip::Describe(engine::ClassBuilder<CircleClip>& c) { c.field("m_mat", &CircleClip::m_mat); }

engine::Material* CircleClip::Target() {
    // Looked up at first use: the manager sets the overlay while the big map panel
    // may still be closed, before this component's own creation step has run.
    if (!m_mat)
        if (engine::Picture* picture = object().get<engine::Picture>()) m_mat = picture->material;
    if (!m_mat)
        reportErrorOnce(".m_mat is not set and the object has no picture with a material; no circles on the map");
    return m_mat.get();
}

void CircleClip::SetClip(engine::Vec2 vec, float radius, engine::Vec2 smallPos, float smallR) {
    engine::Material* m = Target();
    if (!m) return;
    m->setVector("_Center", engine::Vec4(vec.x, vec.y, 0, 0));
    m->setFloat("_BigRSquare", radius * radius);
    m->setVector("_CenterSmall", engine::Vec4(smallPos.x, smallPos.y, 0, 0));
    m->setFloat("_SmallR", smallR);
}

void CircleClip::SetNeutral() {
    engine::Material* m = Target();
    if (!m) return;
    m->setVector("_Center", engine::Vec4(0));
    m->setFloat("_BigRSquare", 300000);
    m->setVector("_CenterSmall", engine::Vec4(0));
    m->setFloat("_SmallR", 1000);
}
