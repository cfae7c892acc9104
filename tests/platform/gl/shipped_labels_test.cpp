// The numbers on the shipped levels' cubes as the renderer lays them out,
// measured without a GL context (the font atlas and the label quads are
// plain computations): each fits its cube at the default window size, and
// stays upright and undistorted while the cubes squash and stretch.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameplay/player_presenter.h"
#include "host/render/camera.h"
#include "host/render/mesh_renderer.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/label_quads.h"
#include "support/shipped_game.h"

namespace {

using host::Vec2;
using host::Vec3;
using platform::gl::FontAtlas;
using platform::gl::QuadList;
using testing_support::ShippedGame;

const FontAtlas& Font() {
    static const FontAtlas font(NC_DEFAULT_FONT);
    return font;
}

struct Box {
    Vec3 min{1e30f};
    Vec3 max{-1e30f};
    void Add(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Vec3 Size() const { return max - min; }
};

std::vector<Box> GlyphBoxes(const host::TextLabel& label) {
    QuadList quads;
    platform::gl::AppendWorldLabel(Font(), label, quads);
    std::vector<Box> boxes(quads.QuadCount());
    for (std::size_t i = 0; i < quads.Vertices().size(); ++i) {
        const auto& v = quads.Vertices()[i];
        boxes[i / 6].Add(Vec3(v.x, v.y, v.z));
    }
    return boxes;
}

Box Whole(const std::vector<Box>& glyphs) {
    Box all;
    for (const Box& b : glyphs) {
        all.Add(b.min);
        all.Add(b.max);
    }
    return all;
}

// A world box as the camera shows it, in pixels.
Box OnScreen(const host::Camera& camera, const Box& world) {
    Box screen;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? world.max.x : world.min.x, (corner & 2) ? world.max.y : world.min.y,
                     (corner & 4) ? world.max.z : world.min.z);
        const Vec3 s = camera.WorldToScreenPoint(p);
        screen.Add(Vec3(s.x, s.y, 0.0f));
    }
    return screen;
}

std::vector<host::TextLabel*> WorldLabels(host::Host& host) {
    std::vector<host::TextLabel*> out;
    for (host::TextLabel* label : host.FindComponents<host::TextLabel>())
        if (label->IsWorldSpace() && !label->Text().empty()) out.push_back(label);
    return out;
}

const host::MeshRenderer& CubeOf(const host::TextLabel& label) {
    return *label.GetSceneObject().Parent()->GetComponent<host::MeshRenderer>();
}

TEST(ShippedLabels, EveryNumberFitsItsCubeAtTheDefaultWindowSize) {
    ShippedGame game;  // 540 x 960
    float smallest = 1e30f;
    std::string smallestText;
    for (int level = 0; level < ShippedGame::LevelCount(); ++level) {
        game.LoadLevel(level);
        const host::Camera* camera = host::Camera::Main(game.Host());
        ASSERT_NE(camera, nullptr);
        const std::vector<host::TextLabel*> labels = WorldLabels(game.Host());
        ASSERT_FALSE(labels.empty());
        for (const host::TextLabel* label : labels) {
            SCOPED_TRACE("level index " + std::to_string(level) + ", '" + label->Text() + "'");
            const host::Bounds cube = CubeOf(*label).WorldBounds();
            const Box text = Whole(GlyphBoxes(*label));
            // A margin of a twentieth of the cube on each side.
            EXPECT_GE(text.min.x, cube.Min().x + 0.05f);
            EXPECT_LE(text.max.x, cube.Max().x - 0.05f);
            EXPECT_GE(text.min.y, cube.Min().y + 0.05f);
            EXPECT_LE(text.max.y, cube.Max().y - 0.05f);
            // And so on the screen: the text's pixels inside the cube's front face.
            const Box face = OnScreen(*camera, Box{cube.Min(), Vec3(cube.Max().x, cube.Max().y, cube.Min().z)});
            const Box shown = OnScreen(*camera, text);
            EXPECT_GE(shown.min.x, face.min.x);
            EXPECT_LE(shown.max.x, face.max.x);
            if (shown.Size().y < smallest) {
                smallest = shown.Size().y;
                smallestText = label->Text();
            }
        }
    }
    std::cout << "the smallest text on the screen: '" << smallestText << "', " << smallest << " pixels high\n";
}

// During an eat the eater stretches and the eaten cube squashes flat: each
// glyph keeps the shape it has at rest, and stays in the plane facing the
// camera.
TEST(ShippedLabels, NumbersKeepTheirShapeWhileTheCubesSquashAndStretch) {
    ShippedGame game;
    game.LoadLevel(1);  // "First bite": right eats the +1 on the player's row
    std::vector<host::Ref<host::TextLabel>> labels;
    std::vector<std::vector<Box>> atRest;
    for (host::TextLabel* label : WorldLabels(game.Host())) {
        labels.emplace_back(label);
        atRest.push_back(GlyphBoxes(*label));
    }

    testing_support::DragFinger(game.Host(), Vec2(1, 0), ShippedGame::kFrame);
    int distortedFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        game.RunFrame();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const host::TextLabel* label = labels[i].Get();
            if (!label) continue;  // eaten
            const Vec3 scale = label->GetSceneObject().Parent()->GetTransform().LocalScale();
            if (std::abs(scale.x - scale.y) < 1e-3f) continue;  // not squashed now
            const std::vector<Box> now = GlyphBoxes(*label);
            if (now.size() != atRest[i].size()) continue;  // the number changed
            ++distortedFrames;
            for (std::size_t g = 0; g < now.size(); ++g) {
                SCOPED_TRACE("'" + label->Text() + "' glyph " + std::to_string(g) + ", frame " + std::to_string(frame));
                EXPECT_NEAR(now[g].Size().z, 0.0f, 1e-5f) << "facing the camera";
                const Vec3 rest = atRest[i][g].Size(), size = now[g].Size();
                if (size.y < 1e-4f) continue;  // squashed to nothing, shape and all
                EXPECT_NEAR(size.x / size.y, rest.x / rest.y, 1e-3f * rest.x / rest.y);
                EXPECT_LE(size.y, rest.y * 1.0001f) << "never larger than at rest";
            }
        }
        if (!game.Presenter()->GetInvoker().Executing()) break;
    }
    EXPECT_GT(distortedFrames, 3) << "the eat squashed and stretched the cubes";
}

}  // namespace
