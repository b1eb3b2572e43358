/*
 * Draws the UI over the finished frame, one textured or plain quad at a time. Each frame sets the
 * shared GL state, then walks every root canvas from the lowest order up, parents before children,
 * so later quads cover earlier ones. The walk hands down a placement and a clip rectangle, and
 * each widget turns its placement into quads in screen pixels, with y pointing up. All quads go
 * through one function that switches program and blending only when needed; it relies on members
 * that mirror the GL state, so nothing else may change that state during the pass. Debug lines
 * come last, on top and unclipped.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/RendererParts.h"
#include "engine/gl/Shaders.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/PointerRouter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }

// The look of a widget that cannot be used, and of one held down.
constexpr Vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Vec4 kOnHighlight{0.3f, 0.6f, 1, 1};

// True when the object or one below it carries a picture: a toggle or slider built
// of pictures is drawn by them, not by the plain look below.
bool HasPictures(const SceneObject& o) {
    if (o.get<Picture>()) return true;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (HasPictures(*o.child(i))) return true;
    return false;
}

// The roots of the UI: objects with a canvas and no canvas above, lowest order first.
std::vector<SceneObject*> CanvasRoots(Engine& engine) {
    std::vector<SceneObject*> roots;
    for (Canvas* c : engine.findComponents<Canvas>()) {
        // A canvas below another canvas is no root: the walk of the upper one reaches it, and
        // listing it here would draw it twice.
        const SceneObject* p = c->object().parent();
        while (p && !p->get<Canvas>()) p = p->parent();
        if (!p) roots.push_back(&c->object());
    }
    // The stable sort leaves canvases of equal order in the sequence in which they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](SceneObject* a, SceneObject* b) { return a->get<Canvas>()->sortOrder < b->get<Canvas>()->sortOrder; });
    return roots;
}

}  // namespace

bool UiPass::init(std::string& error) {
    // The order must follow the values of Look, because use() indexes looks_ with them.
    const char* const fragments[kLooks] = {shaders::kUiColorFragment, shaders::kUiTextureFragment,
                                           shaders::kUiTextFragment, shaders::kUiOverlayFragment};
    for (int i = 0; i < kLooks; ++i)
        if (!looks_[i].build(shaders::kUiVertex, fragments[i], error)) return false;
    quads_.make({2, 2});  // position in pixels, texture coordinates
    glBindVertexArray(0);
    return true;
}

UiPass::~UiPass() = default;

void UiPass::draw(Engine& engine, GpuTextures& textures, TextCache& text, int width, int height,
                  const std::vector<std::string>& overlay) {
    // Kept for the draw helpers, and set anew by each call.
    engine_ = &engine;
    textures_ = &textures;
    text_ = &text;
    screen_ = Vec2(static_cast<float>(width), static_cast<float>(height));
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    blending_ = true;
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const GlProgram& p : looks_) {
        p.use();
        p.set("uScreen", screen_);
        p.set("uTexture", 0);
    }
    // The loop above ends with the overlay program in use; current_ must agree, or use() would
    // skip a switch that is needed.
    current_ = kOverlay;
    quads_.bind();
    for (SceneObject* root : CanvasRoots(engine)) {
        const UiPlacement screenPlace{{Vec2(0), screen_}, Vec2(1)};
        walk(*root, screenPlace, {});
    }
    // The last object walked may have left its scissor on, which would cut the overlay and
    // whatever is drawn after this pass.
    glDisable(GL_SCISSOR_TEST);
    if (!overlay.empty()) drawOverlay(overlay, height);
    glBindVertexArray(0);
}

// The clip is passed by value, so narrowing it for one object's children leaves its siblings
// alone.
void UiPass::walk(SceneObject& o, const UiPlacement& parent, Clip clip) {
    if (!o.activeInTree()) return;
    const UiPlacement at = PlaceInParent(o, parent);
    // Set again for each object, since the subtree of an earlier sibling may have left another
    // scissor. The object's own components are drawn with the clip from above, not with the one it
    // sets for its children.
    applyClip(clip);
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (!c->isActiveAndEnabled()) continue;
        if (auto* p = dynamic_cast<Picture*>(c)) drawPicture(o, *p, at);
        else if (auto* t = dynamic_cast<TextLabel*>(c)) drawText(*t, at);
        else if (auto* g = dynamic_cast<Toggle*>(c)) drawToggle(*g, at);
        else if (auto* s = dynamic_cast<Slider*>(c)) drawSlider(*s, at);
    }
    // What lies under a scroll view or a clip shows only inside its rectangle.
    if (ClipsChildren(o)) {
        ScreenRect r = at.rect;
        if (clip.on) {
            r.min = glm::max(r.min, clip.rect.min);
            // The outer max keeps the rectangle from turning inside out: 0..50 inside a clip of
            // 100..200 becomes the empty 100..100.
            r.max = glm::max(glm::min(r.max, clip.rect.max), r.min);
        }
        clip = {true, r};
    }
    for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), at, clip);
}

void UiPass::applyClip(const Clip& c) {
    if (!c.on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rounded outwards so that partly covered pixels stay visible: 10.4..20.2 gives a start of 10
    // and a width of 11. A negative size would be a GL error, hence the max below.
    const Vec2 lo = glm::floor(c.rect.min), hi = glm::ceil(c.rect.max);
    glScissor(static_cast<GLint>(lo.x), static_cast<GLint>(lo.y), static_cast<GLsizei>(std::max(0.0f, hi.x - lo.x)),
              static_cast<GLsizei>(std::max(0.0f, hi.y - lo.y)));
}

void UiPass::drawPicture(SceneObject& o, const Picture& p, const UiPlacement& at) {
    Vec4 color = ToVec(p.color);
    // A button or toggle tints its own picture: greyed while it cannot be used,
    // darker while held.
    const Button* b = o.get<Button>();
    const Toggle* t = o.get<Toggle>();
    const bool usable = (!b || (b->interactable && b->isActiveAndEnabled())) && (!t || t->interactable);
    // Being unusable wins over being pressed. White becomes grey 0.78 at half opacity.
    if ((b || t) && !usable) color *= kDisabledTint;
    else if ((b || t) && engine_->pointers().isPressed(o)) color *= kPressedTint;
    // A toggle that is its own picture (a tab) shows that it is on by a lighter look.
    if (t && t->isOn()) color = glm::mix(color, kOnHighlight, 0.35f);
    if (color.w <= 0) return;

    if (p.material && p.material->shader == "circle_overlay") {
        const Material& m = *p.material;
        const GlProgram& overlay = use(kOverlay);
        overlay.set("uCenter", m.getVector("_Center"));
        overlay.set("uBigRSquare", m.getFloat("_BigRSquare"));
        overlay.set("uCenterSmall", m.getVector("_CenterSmall"));
        overlay.set("uSmallR", m.getFloat("_SmallR"));
        overlay.set("uMapScale", m.has("_MapScale") ? m.getFloat("_MapScale") : 0.7f);
        // Half the size in units before scaling: 300 pixels at scale 1.5 give 100. The lower bound
        // prevents a division by zero.
        overlay.set("uHalfSize", at.rect.size() * 0.5f / glm::max(at.scale, Vec2(1e-6f)));
        quad(at.rect, {0, 0, 1, 1}, color, kOverlay);
        return;
    }
    GLuint tex = 0;
    Rect uv = p.uvRect;
    glm::ivec2 pixels{0};  // the shown picture's size in its image's pixels
    if (p.runtimeSprite) {
        const auto& t = p.runtimeSprite->texture();
        tex = textures_->of(t);
        const Rect s = p.runtimeSprite->uvRect();
        // The picture's rectangle is relative to the sprite's: x 0.2 and width 0.5 within a sprite
        // at 0.5 of width 0.25 give x 0.55 and width 0.125.
        uv = {s.x + uv.x * s.width, s.y + uv.y * s.height, uv.width * s.width, uv.height * s.height};
        if (t) pixels = {t->width(), t->height()};
    } else if (!p.sprite.empty()) {
        tex = textures_->ofSprite(p.sprite.path, &pixels);
    }
    // A picture turns with its object's angle about Z (an arrow pointing the player's
    // way), about its pivot.
    const UiRect* rect = o.get<UiRect>();
    const Vec2 pivot = at.rect.min + at.rect.size() * (rect ? rect->pivot : Vec2(0.5f));
    const float turn = glm::radians(o.euler().z);
    const Look look = tex ? kTextured : kColor;
    // Without a texture, a border or a known image size there is nothing to slice, and the size is
    // a divisor further down.
    if (!tex || p.border == Vec4(0) || pixels.x <= 0 || pixels.y <= 0) {
        quad(at.rect, {uv.x, uv.y, uv.x + uv.width, uv.y + uv.height}, color, look, tex, turn, pivot);
        return;
    }
    // Nine slices: x and y cut at the borders, on screen and in the picture.
    const Vec4 border = glm::max(p.border, Vec4(0));
    const Vec2 lo(border.x, border.y), hi(border.z, border.w);  // in image pixels
    Vec2 screenLo = lo * at.scale, screenHi = hi * at.scale;
    const Vec2 size = at.rect.size();
    // Borders that do not fit are shrunk in proportion: 30 and 30 on a width of 40 become 20 and
    // 20, leaving no middle. The texture cuts stay as they are, so the corners are squeezed rather
    // than cropped.
    for (int k = 0; k < 2; ++k) {
        const float sum = screenLo[k] + screenHi[k];
        if (sum > size[k] && sum > 0) {
            screenLo[k] *= size[k] / sum;
            screenHi[k] *= size[k] / sum;
        }
    }
    const Vec2 uvLo(uv.x, uv.y), uvSize(uv.width, uv.height);
    const Vec2 px(static_cast<float>(pixels.x), static_cast<float>(pixels.y));
    // A 100 pixel picture with borders of 20, drawn 200 wide at scale 1, is cut at 0, 20, 180, 200
    // on screen and at 0, 0.2, 0.8, 1 in the texture. Corners keep their size and the middle
    // stretches.
    const float xs[4] = {at.rect.min.x, at.rect.min.x + screenLo.x, at.rect.max.x - screenHi.x, at.rect.max.x};
    const float ys[4] = {at.rect.min.y, at.rect.min.y + screenLo.y, at.rect.max.y - screenHi.y, at.rect.max.y};
    const float us[4] = {uvLo.x, uvLo.x + lo.x / px.x, uvLo.x + uvSize.x - hi.x / px.x, uvLo.x + uvSize.x};
    const float vs[4] = {uvLo.y, uvLo.y + lo.y / px.y, uvLo.y + uvSize.y - hi.y / px.y, uvLo.y + uvSize.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            // All slices turn about the same pivot, so they stay joined.
            quad({Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1])}, {us[i], vs[j], us[i + 1], vs[j + 1]}, color, look,
                 tex, turn, pivot);
        }
}

void UiPass::drawText(const TextLabel& t, const UiPlacement& at) {
    // Glyphs are rendered at their final screen size instead of being stretched: size 20 at scale
    // 1.5 asks for 30 pixels.
    const int pixels = static_cast<int>(std::lround(t.fontSize * at.scale.y));
    const int wrap = static_cast<int>(std::max(0.0f, at.rect.size().x));
    const TextCache::Entry* e = text_->get(t.text, pixels, wrap);
    if (!e) return;
    // Centred in its rectangle (or from its top), on whole pixels so the glyphs stay sharp.
    const Vec2 size(static_cast<float>(e->width), static_cast<float>(e->height));
    ScreenRect r;
    r.min = glm::floor(at.rect.center() - size * 0.5f);
    // The top is max.y, as y points up.
    if (t.alignTop) r.min.y = std::floor(at.rect.max.y - size.y);
    r.max = r.min + size;
    quad(r, {0, 0, 1, 1}, ToVec(t.color), kText, e->texture);
}

void UiPass::drawToggle(const Toggle& t, const UiPlacement& at) {
    if (HasPictures(t.object())) return;
    // As high as the widget, but at most 40 units before scaling.
    const float side = std::min(at.rect.size().y, 40 * at.scale.y);
    ScreenRect box;
    box.min = Vec2(at.rect.min.x, at.rect.center().y - side * 0.5f);
    box.max = box.min + Vec2(side);
    const Vec4 tint = t.interactable ? Vec4(1) : kDisabledTint;
    quad(box, {0, 0, 1, 1}, Vec4(0.9f, 0.9f, 0.9f, 1) * tint, kColor);
    if (!t.isOn()) return;
    // Inset by a fifth on each side: a box of 40 holds a mark of 24.
    ScreenRect mark{box.min + Vec2(side * 0.2f), box.max - Vec2(side * 0.2f)};
    quad(mark, {0, 0, 1, 1}, Vec4(0.15f, 0.55f, 0.95f, 1) * tint, kColor);
}

void UiPass::drawSlider(const Slider& s, const UiPlacement& at) {
    if (HasPictures(s.object())) return;
    const float f = s.fraction();
    const Vec4 tint = s.interactable ? Vec4(1) : kDisabledTint;
    const float h = std::max(4.0f, at.rect.size().y * 0.3f);
    ScreenRect track{Vec2(at.rect.min.x, at.rect.center().y - h * 0.5f), Vec2(at.rect.max.x, at.rect.center().y + h * 0.5f)};
    quad(track, {0, 0, 1, 1}, Vec4(0.25f, 0.25f, 0.3f, 1) * tint, kColor);
    ScreenRect fill = track;
    // The fill ends at the slider's fraction, and the handle is centred on that end, so at 0 and 1
    // it sticks out of the track by 0.3 of the widget's height.
    fill.max.x = track.min.x + (track.max.x - track.min.x) * f;
    quad(fill, {0, 0, 1, 1}, Vec4(0.15f, 0.55f, 0.95f, 1) * tint, kColor);
    const float knob = at.rect.size().y;
    ScreenRect handle{Vec2(fill.max.x - knob * 0.3f, at.rect.min.y), Vec2(fill.max.x + knob * 0.3f, at.rect.max.y)};
    quad(handle, {0, 0, 1, 1}, Vec4(0.95f, 0.95f, 0.95f, 1) * tint, kColor);
}

void UiPass::drawOverlay(const std::vector<std::string>& lines, int height) {
    constexpr int kLine = 18;
    const float top = static_cast<float>(height);
    // Three lines make a panel 18 * 3.5 = 63 pixels high.
    ScreenRect panel{Vec2(0, top - kLine * (lines.size() + 0.5f)), Vec2(std::min(screen_.x, 700.0f), top)};
    quad(panel, {0, 0, 1, 1}, Vec4(0, 0, 0, 0.6f), kColor);
    float y = top - 4;
    for (const std::string& line : lines) {
        if (const TextCache::Entry* e = text_->get(line, 15, 0)) {
            ScreenRect r;
            r.min = Vec2(6, std::floor(y - e->height));
            r.max = r.min + Vec2(static_cast<float>(e->width), static_cast<float>(e->height));
            quad(r, {0, 0, 1, 1}, Vec4(0.9f, 1, 0.9f, 1), kText, e->texture);
        }
        // An empty line has no texture but still takes up its step.
        y -= kLine;
    }
}

const GlProgram& UiPass::use(Look look) {
    if (current_ != look) {
        looks_[look].use();
        current_ = look;
    }
    return looks_[look];
}

// Here uv holds the texture coordinates of the lower left corner, then of the upper right, not a
// position and a size.
void UiPass::quad(const ScreenRect& r, Vec4 uv, Vec4 color, Look look, GLuint texture, float turn, Vec2 about) {
    Vec2 corner[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    if (turn != 0) {
        const float c = std::cos(turn), s = std::sin(turn);
        for (Vec2& p : corner) {
            const Vec2 d = p - about;
            // A positive turn is counter-clockwise: at 90 degrees an offset of (1, 0) becomes (0,
            // 1).
            p = about + Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
        }
    }
    // Two triangles, corners 0 1 2 and 0 2 3, with four floats per vertex in the layout given to
    // quads_ in init.
    const float v[] = {corner[0].x, corner[0].y, uv.x, uv.y, corner[1].x, corner[1].y, uv.z, uv.y,
                       corner[2].x, corner[2].y, uv.z, uv.w, corner[0].x, corner[0].y, uv.x, uv.y,
                       corner[2].x, corner[2].y, uv.z, uv.w, corner[3].x, corner[3].y, uv.x, uv.w};
    use(look).set("uColor", color);
    // Blending reads the frame back for every pixel: only where something shows through.
    const bool blend = look != kColor || color.w < 1;
    if (blend != blending_) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        blending_ = blend;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Replaces the whole buffer for each quad, so draws already issued keep their own data.
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace engine
