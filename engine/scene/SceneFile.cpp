/*
 * Turns JSON text into a flat list of nodes, then builds that list into objects and their
 * components. Parsing checks the shape first, so building can rely on each node being an object
 * with a non-empty name. References gathered in the LoadContext wait until finish(), since a path
 * may name an object built later. The order is build() until all nodes are done, then finish(),
 * then takeRoots(). The first error stays in error_, drops what was built and makes later build()
 * and finish() calls return false.
 */
#include "engine/scene/SceneFile.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/JsonParse.h"


namespace engine {

namespace {

// CheckObject's message spells out the same names by hand, so a new member has to be added in both
// places.
const char* const kObjectMembers[] = {"name", "tag", "layer", "active", "position", "euler", "scale", "rect",
                                      "components", "children"};

// Returns an empty text when the shape is right. Only the name and the two lists are checked here;
// the values of the other members are checked when buildNode reads them.
std::string CheckObject(const Json& o, const std::string& place) {
    if (!o.is_object()) return place + ": expected an object {\"name\": ...}";
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char* m : kObjectMembers) known |= it.key() == m;
        if (!known)
            return place + ": unknown member \"" + it.key() +
                   "\"; expected name, tag, layer, active, position, euler, scale, rect, components, children";
    }
    auto name = o.find("name");
    if (name == o.end() || !name->is_string() || name->get<std::string>().empty())
        return place + ": \"name\": expected a non-empty text";
    if (auto c = o.find("children"); c != o.end() && !c->is_array())
        return place + " \"" + name->get<std::string>() + "\": \"children\": expected a list of objects";
    if (auto c = o.find("components"); c != o.end() && !c->is_array())
        return place + " \"" + name->get<std::string>() + "\": \"components\": expected a list of components";
    return {};
}

// Adds the object before going into its children, so a parent's index is always lower than its
// children's. Roots A (with children B and C) and D give the nodes A, B, C, D with the parents -1,
// 0, 0, -1.
std::string Flatten(SceneFile& f, const Json& o, int parent, const std::string& place) {
    if (auto e = CheckObject(o, place); !e.empty()) return e;
    const int index = static_cast<int>(f.nodes.size());
    const std::string here = place + " \"" + o["name"].get<std::string>() + "\"";
    // The node points into the file's own Json tree, so root must stay unchanged for as long as
    // the nodes are used.
    f.nodes.push_back({&o, parent, here});
    if (auto c = o.find("children"); c != o.end())
        for (size_t i = 0; i < c->size(); ++i)
            if (auto e = Flatten(f, (*c)[i], index, here + ".children[" + std::to_string(i) + "]"); !e.empty())
                return e;
    return {};
}

}  // namespace

std::unique_ptr<SceneFile> ParseSceneText(const std::string& text, std::string displayName, std::string& error) {
    auto f = std::make_unique<SceneFile>();
    f->file = std::move(displayName);
    std::string jsonError;
    f->root = ParseJson(text, jsonError);
    if (!jsonError.empty()) {
        error = f->file + ": " + jsonError;
        return nullptr;
    }
    if (!f->root.is_object()) {
        error = f->file + ": expected a JSON object with \"objects\" (a scene) or \"object\" (a template)";
        return nullptr;
    }
    std::string e;
    for (auto it = f->root.begin(); it != f->root.end() && e.empty(); ++it)
        if (it.key() != "objects" && it.key() != "object")
            e = "unknown member \"" + it.key() + "\"; expected \"objects\" (a scene) or \"object\" (a template)";
    if (e.empty() && f->root.contains("objects") && f->root.contains("object"))
        e = "both \"objects\" and \"object\"; a file is a scene or a template";
    if (!e.empty()) {
        error = f->file + ": " + e;
        return nullptr;
    }
    // An empty "objects" list is accepted and gives a scene file with no nodes, while a parsed
    // template always has at least its root.
    if (auto objs = f->root.find("objects"); objs != f->root.end()) {
        if (!objs->is_array()) {
            error = f->file + ": \"objects\": expected a list of objects";
            return nullptr;
        }
        for (size_t i = 0; i < objs->size() && e.empty(); ++i)
            e = Flatten(*f, (*objs)[i], -1, "objects[" + std::to_string(i) + "]");
    } else if (auto obj = f->root.find("object"); obj != f->root.end()) {
        f->isTemplate = true;
        e = Flatten(*f, *obj, -1, "object");
    } else {
        e = "expected a member \"objects\" (a scene) or \"object\" (a template)";
    }
    if (!e.empty()) {
        error = f->file + ": " + e;
        return nullptr;
    }
    return f;
}

std::unique_ptr<SceneFile> ParseSceneFile(const std::filesystem::path& path, std::string displayName,
                                          std::string& error) {
    std::string text, readError;
    if (!ReadTextFile(path, text, readError)) {
        error = displayName + ": " + readError + " (" + path.string() + ")";
        return nullptr;
    }
    return ParseSceneText(text, std::move(displayName), error);
}

// ---- LoadContext ----

// ---- ObjectBuilder ----

ObjectBuilder::ObjectBuilder(Engine& engine, Scene& scene, const SceneFile& file)
    : engine_(engine), scene_(scene), file_(file), ctx_(engine, file, file.file) {}

// Defined here, where SceneObject is a complete type, because destroying roots_ deletes objects
// the header only forward-declares.
ObjectBuilder::~ObjectBuilder() = default;

// Returns false so that callers can write "return fail(...)". Clearing roots_ destroys the object
// trees it owns, so any SceneObject or Component pointer a caller still holds is dangling
// afterwards and the caller must return at once.
bool ObjectBuilder::fail(const std::string& place, const std::string& what) {
    error_ = file_.file + ": " + place + ": " + what;
    objects_.clear();
    roots_.clear();
    return false;
}

// The number of objects built so far is also the index of the next node, which lets each call go
// on where the last one stopped. With 10 nodes, three calls of build(4) make 4, 4 and 2 objects,
// and the third still returns true.
bool ObjectBuilder::build(size_t count) {
    if (!error_.empty()) return false;
    while (count-- > 0 && objects_.size() < file_.nodes.size())
        if (!buildNode(file_.nodes[objects_.size()])) return false;
    return true;
}

bool ObjectBuilder::buildNode(const SceneFile::Node& node) {
    const Json& j = *node.json;
    std::unique_ptr<SceneObject> o(new SceneObject(engine_, scene_, j["name"].get<std::string>()));
    SceneObject* raw = o.get();
    LoadContext& ctx = ctx_;
    // A missing member leaves `out` at its default and counts as success. The place is set before
    // reading so that the context knows which member is being read.
    auto read = [&](const char* member, auto& out) -> bool {
        auto it = j.find(member);
        if (it == j.end()) return true;
        ctx.setPlace(node.place + "." + member);
        std::string e = ReadValue(*it, out, ctx);
        if (!e.empty()) return fail(node.place, MemberError(member, e));
        return true;
    };
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 pos{0}, euler{0}, scale{1};
    if (!read("tag", tag) || !read("layer", layer) || !read("active", active) || !read("position", pos) || !read("euler", euler) ||
        !read("scale", scale))
        return false;
    if (layer < 0 || layer > 31) return fail(node.place, "\"layer\": expected a layer from 0 to 31");
    raw->tag_ = tag;
    raw->layer_ = layer;
    raw->activeSelf_ = active;
    raw->localPos_ = pos;
    raw->localRot_ = QuatFromEuler(euler);
    raw->localScale_ = scale;
    raw->markWorldStale();

    if (node.parent >= 0) {
        // Parents come before children in nodes, and objects_ runs parallel to it, so the parent's
        // entry already exists here.
        SceneObject* parent = objects_[node.parent];
        raw->parent_ = parent;
        parent->children_.push_back(std::move(o));
    } else {
        roots_.push_back(std::move(o));
    }
    // Added once for each node and in node order; the parent look-up and the resume point in
    // build() both depend on that.
    objects_.push_back(raw);

    if (auto rect = j.find("rect"); rect != j.end()) {
        // Works on a copy because the class name is written into it and the parsed file is const,
        // free to be built from again. A "class" given inside "rect" is overwritten.
        Json rc = *rect;
        if (!rc.is_object()) return fail(node.place, "\"rect\": expected an object of UI rectangle fields");
        rc["class"] = "UiRect";
        if (!readComponent(*raw, rc, node.place + ".rect")) return false;
    }
    if (auto comps = j.find("components"); comps != j.end())
        for (size_t i = 0; i < comps->size(); ++i)
            if (!readComponent(*raw, (*comps)[i], node.place + ".components[" + std::to_string(i) + "]"))
                return false;
    return true;
}

// Makes the component through its class's registered maker and fills it field by field. Fields not
// named in the file keep the values the maker gave them.
bool ObjectBuilder::readComponent(SceneObject& o, const Json& cj, const std::string& place) {
    if (!cj.is_object()) return fail(place, "expected a component {\"class\": ...}");
    auto cls = cj.find("class");
    if (cls == cj.end() || !cls->is_string()) return fail(place, "\"class\": expected a class name");
    const std::string className = cls->get<std::string>();
    const ClassInfo* info = engine_.classes().find(className);
    if (!info || !info->make) return fail(place, "unknown class \"" + className + "\"");
    const std::string here = place + " " + className;
    std::unique_ptr<Component> c = info->make();
    Component* raw = c.get();
    raw->object_ = &o;
    raw->info_ = info;
    // The object owns the component before its fields are read, so a failure part way through
    // destroys it along with the tree.
    o.components_.push_back(std::move(c));
    for (auto it = cj.begin(); it != cj.end(); ++it) {
        const std::string& key = it.key();
        if (key == "class") continue;
        if (key == "enabled") {
            if (!it->is_boolean()) return fail(here, "\"enabled\": expected true or false");
            raw->enabled_ = it->get<bool>();
            continue;
        }
        const FieldInfo* field = info->field(key);
        if (!field) {
            std::string names;
            for (auto& f : info->fields) names += (names.empty() ? "" : ", ") + f.name;
            return fail(here, "unknown field \"" + key + "\"; expected " +
                                  (names.empty() ? std::string("no fields") : "one of: " + names));
        }
        ctx_.setPlace(here + "." + key);
        std::string e = field->read(*raw, *it, ctx_);
        if (!e.empty()) return fail(here, MemberError(key, e));
    }
    return true;
}

// A template path starts below the single root, while a scene path starts with a root's name:
// "Canvas/pag_Protocol/btn_ok" picks a root named "Canvas" and asks it for "pag_Protocol/btn_ok".
// When several roots share the name, the first one that has the rest of the path wins.
SceneObject* ObjectBuilder::resolve(const std::string& path) const {
    if (file_.isTemplate) {
        if (roots_.empty()) return nullptr;
        return roots_.front()->findPath(path);
    }
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name() == first)
            if (SceneObject* o = slash == std::string::npos ? r.get() : r->findPath(path.substr(slash + 1)))
                return o;
    return nullptr;
}

bool ObjectBuilder::finish() {
    if (!error_.empty()) return false;
    for (auto& d : ctx_.deferred_) {
        // An empty path means no object and is assigned as null, whereas a path that finds nothing
        // is an error.
        SceneObject* o = d.path.empty() ? nullptr : resolve(d.path);
        if (!d.path.empty() && !o) return fail(d.place, "no object at path \"" + d.path + "\"");
        // A refusal from assign means the object was found but does not suit the field, so the
        // message says what was expected.
        if (!d.assign(o)) return fail(d.place, "\"" + d.path + "\": expected " + d.expected);
    }
    ctx_.deferred_.clear();
    return true;
}

// Ownership passes to the caller, so destroying the builder no longer destroys the objects.
// resolve() searches roots_, which is why references have to be finished first.
std::vector<std::unique_ptr<SceneObject>> ObjectBuilder::takeRoots() { return std::move(roots_); }

}  // namespace engine
