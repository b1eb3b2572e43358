#include "engine/physics2d/Shape2D.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/World2D.h"

#include <algorithm>

namespace engine {

namespace {

Vec2 Apply(const glm::mat4& m, Vec2 p) {
    const Vec4 q = m * Vec4(p, 0, 1);
    return {q.x, q.y};
}

// How much the mapping stretches its x and y axes.
Vec2 AxisScale(const glm::mat4& m) { return {glm::length(Vec2(m[0])), glm::length(Vec2(m[1]))}; }

}  // namespace

// ---- Shape2D ----

Body2D* Shape2D::attachedBody() const { return bodyComponent_; }

void Shape2D::onEnabled() { engine().service<Physics2D>().world(scene()).addShape(*this); }

void Shape2D::onDisabled() {
    if (link_.world) link_.world->removeShape(*this);
}

void Shape2D::onDestroy() {
    if (link_.world) link_.world->removeShape(*this);
}

void Shape2D::refresh() {
    if (!link_.world) return;
    World2D& w = *link_.world;
    w.removeShape(*this);
    w.addShape(*this);
}

void Shape2D::addPiece(b2Body& body, b2FixtureDef& def) { fixtures_.push_back(body.CreateFixture(&def)); }

// ---- BoxShape2D ----

void BoxShape2D::Describe(ClassBuilder<BoxShape2D>& c) {
    DescribeCommon(c);
    c.field("size", &BoxShape2D::size);
}

void BoxShape2D::makePieces(b2Body& body, const glm::mat4& toBody, b2FixtureDef& def) {
    const Vec2 centre = Apply(toBody, offset);
    const Vec2 stretch = AxisScale(toBody);
    // A box with no area would get an infinite centre of mass; the thinnest box the
    // world can resolve stands in for it.
    const float hx = std::max(std::abs(size.x) * 0.5f * stretch.x, b2_linearSlop);
    const float hy = std::max(std::abs(size.y) * 0.5f * stretch.y, b2_linearSlop);
    b2PolygonShape box;
    box.SetAsBox(hx, hy, {centre.x, centre.y}, std::atan2(toBody[0][1], toBody[0][0]));
    def.shape = &box;
    addPiece(body, def);
}

// ---- CircleShape2D ----

void CircleShape2D::Describe(ClassBuilder<CircleShape2D>& c) {
    DescribeCommon(c);
    c.field("radius", &CircleShape2D::radius);
}

void CircleShape2D::makePieces(b2Body& body, const glm::mat4& toBody, b2FixtureDef& def) {
    const Vec2 centre = Apply(toBody, offset);
    const Vec2 stretch = AxisScale(toBody);
    b2CircleShape circle;
    circle.m_p = {centre.x, centre.y};
    circle.m_radius = std::abs(radius) * std::max(stretch.x, stretch.y);
    def.shape = &circle;
    addPiece(body, def);
}

// ---- EdgeShape2D ----

std::vector<Vec2> DistinctPoints(const std::vector<Vec2>& points, float minDistance) {
    std::vector<Vec2> kept;
    for (Vec2 p : points) {
        if (!kept.empty()) {
            const Vec2 d = p - kept.back();
            if (glm::dot(d, d) <= minDistance * minDistance) continue;
        }
        kept.push_back(p);
    }
    return kept;
}

void EdgeShape2D::Describe(ClassBuilder<EdgeShape2D>& c) {
    DescribeCommon(c);
    c.field("points", &EdgeShape2D::points).field("edgeRadius", &EdgeShape2D::edgeRadius);
}

void EdgeShape2D::setPoints(std::vector<Vec2> p) {
    points = std::move(p);
    degenerateReported_ = false;
    refresh();
}

void EdgeShape2D::makePieces(b2Body& body, const glm::mat4& toBody, b2FixtureDef& def) {
    std::vector<Vec2> placed;
    placed.reserve(points.size());
    for (Vec2 p : points) placed.push_back(Apply(toBody, p + offset));
    // Box2D's edges break on segments no longer than its slop (a zero normal):
    // repeated points, such as a finger held still, must not reach it.
    const std::vector<Vec2> kept = DistinctPoints(placed, b2_linearSlop);
    if (kept.size() < 2) {
        // Said once for each list of points, not at every rebuild (a body attached
        // later rebuilds the shape); an edge not given its points yet says nothing.
        if (!points.empty() && !degenerateReported_)
            reportWarningf("has fewer than two distinct points ({} given); it collides with nothing", points.size());
        degenerateReported_ = !points.empty();
        return;
    }
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        b2EdgeShape edge;
        // Both sides solid: a drawn line is hit from whichever side a body comes.
        edge.SetTwoSided({kept[i].x, kept[i].y}, {kept[i + 1].x, kept[i + 1].y});
        edge.m_radius = std::max(edgeRadius, 0.0f);
        def.shape = &edge;
        addPiece(body, def);
    }
}

}  // namespace engine
