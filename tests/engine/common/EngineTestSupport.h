// Shared doubles for the engine's tests: a renderer that records what is
// drawn, textures made in memory, and a fixture that leaves the director and
// the caches as it found them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/scene/SceneGraph.h"
#include "tests/common/EngineReset.h"

namespace enginetest {

struct DrawCall {
    std::string texture;  // the texture's name; "fill" for filled rectangles
    engine::Rect source;
    engine::Rect destination;
    engine::Color4B tint;
};

class RecordingRenderer : public engine::Renderer {
public:
    void DrawTexture(const engine::Texture& texture, const engine::Rect& source, const engine::Rect& destination,
                     bool, bool, engine::Color4B tint) override {
        calls.push_back({texture.Name(), source, destination, tint});
    }
    void FillRect(const engine::Rect& destination, engine::Color4B color) override {
        calls.push_back({"fill", {}, destination, color});
    }
    void PushClip(const engine::Rect& area) override { calls.push_back({"clip", {}, area, {}}); }
    void PopClip() override { calls.push_back({"unclip", {}, {}, {}}); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& call : calls) names.push_back(call.texture);
        return names;
    }
    std::vector<DrawCall> calls;
};

// A texture of one colour.
inline std::shared_ptr<engine::Texture> SolidTexture(int width, int height, engine::Color4B color,
                                                     std::string name) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r, pixels[i + 1] = color.g, pixels[i + 2] = color.b, pixels[i + 3] = color.a;
    }
    return std::make_shared<engine::Texture>(width, height, std::move(pixels), std::move(name));
}

inline std::unique_ptr<engine::Sprite> SolidSprite(const std::string& name, float width = 10, float height = 10,
                                                   engine::Color4B color = {255, 255, 255, 255}) {
    return engine::Sprite::CreateWithTexture(
        SolidTexture(static_cast<int>(width), static_cast<int>(height), color, name));
}

// Every test starts and ends with an empty director and empty caches.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() { testsupport::ResetEngine(); }
};

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("xuezhan-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

}  // namespace enginetest
