/*
 * Owns a vertex array with its buffers: make() creates them and records the attribute layout,
 * bind() selects them for drawing or refilling, and a move hands them over.
 */
#include "engine/gl/GlVertexArray.h"

#include <cstdint>

namespace engine {

GlVertexArray& GlVertexArray::operator=(GlVertexArray&& o) noexcept {
    if (this == &o) return *this;
    release();
    vao_ = o.vao_;
    vbo_ = o.vbo_;
    ebo_ = o.ebo_;
    // The source must forget the names, or its destructor would delete the objects now held here.
    o.vao_ = o.vbo_ = o.ebo_ = 0;
    return *this;
}

void GlVertexArray::make(std::initializer_list<int> layout, bool indexed) {
    release();
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (indexed) {
        glGenBuffers(1, &ebo_);
        // The vertex array records this binding, so bind() need not repeat it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    }
    int stride = 0;
    for (int n : layout) stride += n;
    GLuint location = 0;
    uintptr_t offset = 0;
    for (int n : layout) {
        glEnableVertexAttribArray(location);
        // A layout of {3, 3, 2} gives a stride of 32 bytes and offsets 0, 12 and 24. The call also
        // records the buffer bound to GL_ARRAY_BUFFER.
        glVertexAttribPointer(location, n, GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(offset));
        offset += static_cast<uintptr_t>(n) * sizeof(float);
        ++location;
    }
}

void GlVertexArray::bind() const {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void GlVertexArray::release() {
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = ebo_ = 0;
}

}  // namespace engine
