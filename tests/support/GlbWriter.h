#pragma once
// Small glTF binary files (.glb) for tests: numbers appended to the file's one
// binary buffer as accessors, pictures as images, and the JSON document around them
// written by the test.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class GlbWriter {
public:
    // The document; "asset" is set, "buffers" is added by bytes() unless given.
    nlohmann::json json = {{"asset", {{"version", "2.0"}}}};

    // An accessor of `type` ("SCALAR", "VEC2", "VEC3", "VEC4", "MAT4") over `values`,
    // stored as `componentType` (5126 float, 5121 unsigned byte, 5123 unsigned short,
    // 5125 unsigned int; integers normalised when asked); returns its index.
    int accessor(const std::vector<double>& values, const std::string& type, int componentType = 5126,
                 bool normalized = false);
    // The bytes of a picture file as an image and a texture of it; returns the texture.
    int texture(const std::string& pictureBytes, const std::string& mimeType = "image/png");
    // The whole file.
    std::string bytes() const;

    // A PNG of `width` x `height` RGBA pixels, rows from the top.
    static std::string Png(int width, int height, const std::vector<uint8_t>& rgba);

private:
    int view(const std::string& data);
    std::string bin_;
};

}  // namespace testsupport
