// A slide stops half a unit short of what its ray meets, and the next slide
// starts from there: ray distances on a board must be exact, or cubes stop
// at 2.9999998 and drift off the grid over many slides.
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/physics/collider.h"
#include "support/quiet_host.h"

namespace {

using host::Vec3;

struct Layout {
    const char* name;
    Vec3 levelPosition;  // the level's root
    Vec3 boardPosition;  // the board object below it (the importer's origin)
    float boardScale;    // cells are this many units apart
    float cubeScale;     // a cube drawn smaller than its cell...
    float colliderSize;  // ...keeps a collider that fills the cell
};

TEST(ExactDistanceTest, SlideDistancesToCubesOnWholeNumberCellsAreExact) {
    const Layout layouts[] = {
        {"cubes as roots", Vec3(0.0f), Vec3(0.0f), 1.0f, 1.0f, 1.0f},
        {"below a level and a board", Vec3(3, -2, 0), Vec3(-7, -3, 0), 1.0f, 1.0f, 1.0f},
        {"on a board scaled by 3", Vec3(0.0f), Vec3(6, 0, 0), 3.0f, 1.0f, 1.0f},
        {"cubes drawn at 0.9 with colliders of 1/0.9", Vec3(0.0f), Vec3(-7, -3, 0), 1.0f, 0.9f, 1.0f / 0.9f},
        {"cubes drawn at 3 with colliders of 1/3", Vec3(0.0f), Vec3(-7, -3, 0), 1.0f, 3.0f, 1.0f / 3.0f},
        {"cubes drawn at 10 with colliders of 0.1", Vec3(0.0f), Vec3(-7, -3, 0), 1.0f, 10.0f, 0.1f},
    };
    const Vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        host::Host h(testing_support::QuietOptions());
        host::SceneObject& level = h.CreateObject("Level");
        level.GetTransform().SetPosition(layout.levelPosition);
        host::SceneObject& board = h.CreateObject("Board", &level);
        board.GetTransform().SetLocalPosition(layout.boardPosition);
        board.GetTransform().SetLocalScale(Vec3(layout.boardScale));
        host::SceneObject& player = h.CreateObject("Player", &board);
        player.GetTransform().SetLocalPosition(Vec3(5, 4, 0));
        player.AddComponent<host::BoxCollider>();
        const Vec3 origin = player.GetTransform().Position();

        std::vector<std::string> inexact;
        for (const Vec3& direction : directions) {
            // Every cell whose near face is at most 100 units away.
            for (int cells = 1; (cells - 0.5f) * layout.boardScale <= 100.0f; ++cells) {
                host::SceneObject& cube = h.CreateObject("Cube", &board);
                cube.GetTransform().SetLocalPosition(Vec3(5, 4, 0) + direction * static_cast<float>(cells));
                cube.GetTransform().SetLocalScale(Vec3(layout.cubeScale));
                cube.AddComponent<host::BoxCollider>(Vec3(layout.colliderSize));
                const float expected = (static_cast<float>(cells) - 0.5f) * layout.boardScale;
                const auto hit = h.Physics().Raycast(host::Ray{origin, direction}, 100.0f);
                if (!hit || hit->distance != expected || hit->point != origin + direction * expected) {
                    std::ostringstream out;
                    out << std::setprecision(9) << cells << " cells along (" << direction.x << ", " << direction.y
                        << "): " << (hit ? hit->distance : -1.0f);
                    inexact.push_back(out.str());
                }
                h.DestroyImmediate(cube);
            }
        }
        EXPECT_EQ(inexact, std::vector<std::string>{});
    }
}

}  // namespace
