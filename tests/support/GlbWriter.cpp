/*
 * Builds a binary glTF file in memory. Numbers and pictures are packed through view() into one
 * growing buffer, while the json document records where each piece lies; the indices handed back
 * are positions in its arrays, so they hold as long as entries are only appended. bytes() then
 * wraps copies of both in the file header and chunks, leaving the writer free to take more data
 * afterwards.
 */
#include "tests/support/GlbWriter.h"

#include <stb/stb_image_write.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

int Components(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT4") return 16;
    throw std::invalid_argument("accessor type " + type);
}

// Copies the number in the host's byte order; glTF is little-endian, so the host must be too.
void Append32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

// Pads before taking the offset, so each view starts on a multiple of 4: after 6 bytes of shorts
// the next one starts at 8. The padding is not part of either view's length.
int GlbWriter::view(const std::string& data) {
    while (bin_.size() % 4) bin_.push_back('\0');
    const size_t offset = bin_.size();
    bin_ += data;
    json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", data.size()}});
    return static_cast<int>(json["bufferViews"].size()) - 1;
}

// The length of values must be a multiple of the element size, because the division for count
// drops a remainder.
int GlbWriter::accessor(const std::vector<double>& values, const std::string& type, int componentType, bool normalized) {
    const int n = Components(type);
    std::string data;
    for (double v : values) {
        if (componentType == 5126) {
            const float f = static_cast<float>(v);
            data.append(reinterpret_cast<const char*>(&f), 4);
        } else {
            // Normalised values are given as 0 to 1: as an unsigned byte, 0.5 becomes 127.5, and
            // adding 0.5 before the cut rounds it to 128. Integer input must not be negative.
            const double scaled = normalized ? v * (componentType == 5121 ? 255.0 : componentType == 5123 ? 65535.0 : 4294967295.0) : v;
            const auto u = static_cast<uint32_t>(scaled + 0.5);
            const size_t size = componentType == 5121 ? 1 : componentType == 5123 ? 2 : 4;
            data.append(reinterpret_cast<const char*>(&u), size);
        }
    }
    nlohmann::json a = {{"bufferView", view(data)},
                        {"componentType", componentType},
                        {"count", values.size() / static_cast<size_t>(n)},
                        {"type", type}};
    if (normalized) a["normalized"] = true;
    if (type == "VEC3" && !values.empty()) {
        // Positions need their bounds.
        std::vector<double> lo(values.begin(), values.begin() + 3), hi = lo;
        // Values run x, y, z, so i % 3 is the axis whose bounds are widened.
        for (size_t i = 0; i < values.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], values[i]);
            hi[i % 3] = std::max(hi[i % 3], values[i]);
        }
        a["min"] = lo;
        a["max"] = hi;
    }
    json["accessors"].push_back(a);
    return static_cast<int>(json["accessors"].size()) - 1;
}

// The image is pushed first so that the texture can name it as the last entry.
int GlbWriter::texture(const std::string& pictureBytes, const std::string& mimeType) {
    json["images"].push_back({{"bufferView", view(pictureBytes)}, {"mimeType", mimeType}});
    json["textures"].push_back({{"source", json["images"].size() - 1}});
    return static_cast<int>(json["textures"].size()) - 1;
}

std::string GlbWriter::bytes() const {
    nlohmann::json doc = json;
    std::string bin = bin_;
    while (bin.size() % 4) bin.push_back('\0');
    if (!doc.contains("buffers") && !bin.empty()) doc["buffers"] = {{{"byteLength", bin.size()}}};
    // The format wants chunk lengths in multiples of 4; spaces keep the padded JSON readable to a
    // parser.
    std::string text = doc.dump();
    while (text.size() % 4) text.push_back(' ');
    std::string out = "glTF";
    Append32(out, 2);
    // The total counts the 12-byte header and 8 bytes before each chunk: 100 bytes of JSON and 40
    // of data give 168.
    Append32(out, static_cast<uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size())));
    Append32(out, static_cast<uint32_t>(text.size()));
    Append32(out, 0x4E4F534A);  // JSON
    out += text;
    if (!bin.empty()) {
        Append32(out, static_cast<uint32_t>(bin.size()));
        Append32(out, 0x004E4942);  // BIN
        out += bin;
    }
    return out;
}

std::string GlbWriter::Png(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

}  // namespace testsupport
