#pragma once
// A vertex array over one buffer of interleaved floats (and, when asked, an index
// buffer): attribute i takes the next `layout[i]` floats of each vertex, at
// location i. Owns its GL objects; they go with it, so it must not outlive the
// context.
#include <epoxy/gl.h>

#include <initializer_list>

namespace engine {

class GlVertexArray {
public:
    GlVertexArray() = default;
    ~GlVertexArray() { release(); }
    GlVertexArray(GlVertexArray&& o) noexcept { *this = static_cast<GlVertexArray&&>(o); }
    GlVertexArray& operator=(GlVertexArray&& o) noexcept;
    GlVertexArray(const GlVertexArray&) = delete;
    GlVertexArray& operator=(const GlVertexArray&) = delete;

    // Makes the array (after releasing any earlier one) and leaves it bound, with its
    // buffers bound for filling.
    void make(std::initializer_list<int> layout, bool indexed = false);
    void bind() const;
    explicit operator bool() const { return vao_ != 0; }

private:
    void release();
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
};

}  // namespace engine
