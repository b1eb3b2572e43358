#pragma once
// A 2D collision shape on a scene object (BoxShape2D, CircleShape2D, EdgeShape2D). It
// belongs to the body on its object or nearest parent (Body2D.h); without one it is
// static, fixed at its object's place (moving the object moves it). Its size follows
// the object's scale and its place relative to the body is taken when it joins the
// body. Disabling the component (or deactivating its object) takes the shape out of
// the world; enabling it puts it back. Shapes and bodies may be added at run time in
// any order: a body added later takes the shapes below it.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics2d/BodyLink2D.h"

#include <glm/mat4x4.hpp>

#include <vector>

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Body2D;
class World2D;

class Shape2D : public Component {
public:
    // Offset of the shape in its object's own space.
    Vec2 offset{0};
    // Kilograms per square metre; mass comes from area times density.
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;
    // Overlaps without a response: trigger calls only.
    bool isTrigger = false;

    // The body this shape belongs to, or nullptr (static on its own).
    Body2D* attachedBody() const;
    // The pieces this shape has in the world now (an edge shape has one per segment);
    // 0 while disabled or when nothing usable is left of it.
    size_t pieceCount() const { return fixtures_.size(); }
    // Rebuilds the shape in the world after a change of its fields or of its place
    // relative to its body.
    void refresh();

protected:
    template <class T>
    static void DescribeCommon(ClassBuilder<T>& c) {
        c.field("offset", &Shape2D::offset)
            .field("density", &Shape2D::density)
            .field("friction", &Shape2D::friction)
            .field("bounciness", &Shape2D::bounciness)
            .field("isTrigger", &Shape2D::isTrigger);
    }
    // Adds this shape's pieces to `body`. `toBody` maps the object's own space to the
    // body's space (it carries the object's scale). Each piece is made from `def` with
    // its shape set; returns the fixtures made.
    virtual void makePieces(b2Body& body, const glm::mat4& toBody, b2FixtureDef& def) = 0;
    void addPiece(b2Body& body, b2FixtureDef& def);

    void onEnabled() override;
    void onDisabled() override;
    void onDestroy() override;

private:
    friend class World2D;
    BodyLink2D link_;              // the body the pieces are on
    bool ownBody_ = false;         // link_.body is this shape's own static body
    Body2D* bodyComponent_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
};

// A rectangle of `size` (full width and height) about the offset, turned with its object.
class BoxShape2D : public Shape2D {
public:
    static void Describe(ClassBuilder<BoxShape2D>& c);
    Vec2 size{1, 1};

protected:
    void makePieces(b2Body& body, const glm::mat4& toBody, b2FixtureDef& def) override;
};

class CircleShape2D : public Shape2D {
public:
    static void Describe(ClassBuilder<CircleShape2D>& c);
    float radius = 0.5f;

protected:
    void makePieces(b2Body& body, const glm::mat4& toBody, b2FixtureDef& def) override;
};

// A line through `points` (in the object's own space, plus the offset), solid from
// both sides, thickened by `edgeRadius`. The component keeps the points as given;
// the world gets a segment between each point and the next one that lies more than
// 5 mm (the world's slop) from the last point kept, so that repeated or nearly
// repeated points never make a broken segment. Fewer than two such points give no
// piece (one warning for each list of points names the object).
class EdgeShape2D : public Shape2D {
public:
    static void Describe(ClassBuilder<EdgeShape2D>& c);
    std::vector<Vec2> points;
    float edgeRadius = 0;

    // Sets the points and rebuilds the shape.
    void setPoints(std::vector<Vec2> p);

protected:
    void makePieces(b2Body& body, const glm::mat4& toBody, b2FixtureDef& def) override;

private:
    bool degenerateReported_ = false;  // the warning about these points was given
};

// The points of `points` that lie farther than `minDistance` from the last one kept,
// the first point always kept.
std::vector<Vec2> DistinctPoints(const std::vector<Vec2>& points, float minDistance);

}  // namespace engine
