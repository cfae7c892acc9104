// The game's own asset folder: start-up from its module registry, then a
// level (the sample level, in a copy of the folder) loaded by the level
// loader, imported from its board and played to a win through pointer
// presses and drags, frame by frame.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/number_operator.h"
#include "game/gameplay/on_destroy_notifier.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_number_holder.h"
#include "game/gameplay/player_number_observer.h"
#include "game/gameplay/player_presenter.h"
#include "game/jelly/jelly_mesh.h"
#include "game/levels/board_source.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "host/render/mesh_holder.h"
#include "host/render/mesh_renderer.h"
#include "support/finger.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace {

using host::Vec2;
using host::Vec3;
using namespace NumberCubes;

// Checks the shipped assets end to end in a host without a display. The fixture boots the modules
// and loads the sample level. The tests then work from two sides: the level's template gives the
// expected layout, and the live objects under the loaded root give the actual one. Swipes go in as
// pointer input, and frames are stepped by hand until the presenter's invoker is idle, so results
// may be read only after that. Each test gets a new host and board, so a cube eaten in one is back
// in the next.
constexpr float kFrame = 1.0f / 60.0f;

class ShippedLevelTest : public ::testing::Test {
protected:
    // The order is fixed: assets are mounted before the bootstrapper and the loader need them, and
    // the log is captured first so that start-up messages count in the tests that compare the
    // whole log.
    ShippedLevelTest() {
        host_.emplace(testing_support::QuietOptions());
        log_ = host_->Log().StartCapture();
        host_->Assets().Mount(testing_support::ShippedAssetsWithSampleLevel(temp_.Path()));
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        level_ = &host_->Assets().LoadAsset<host::Template>("Levels/Level01");
        Lumfield::Ostrel::Common::LevelManagement::LevelServiceLocator::Instance().ActiveLoader()->LoadFirstLevel();
        // Looked up before a frame has run, so the level must already stand in the active scene
        // when LoadFirstLevel returns. The frame after it lets the new objects run once before a
        // test reads them.
        root_ = FindRoot("Level01");
        host_->RunFrame(kFrame);
    }
    ~ShippedLevelTest() override {
        // Members die in reverse order of declaration, which would end the log capture before the
        // host. Resetting here takes the host down first, while the capture and the temporary
        // folder still exist.
        host_.reset();
    }

    // Gives the first root with that name. ADD_FAILURE is used because an ASSERT cannot return
    // from a function with a result, nor from the constructor that calls this.
    host::SceneObject* FindRoot(const std::string& name) {
        const host::Scene& scene = host_->Scenes().ActiveScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.RootAt(i).Name() == name) return &scene.RootAt(i);
        ADD_FAILURE() << "no root object " << name;
        return nullptr;
    }
    // Needs the root found by the constructor and a child named "Board" under it; neither is
    // checked here.
    host::SceneObject& Board() { return root_->GetTransform().Find("Board")->Owner(); }
    // Finds a cube by its kind and cell, such as "Adder (2,2)". The name is given at import and
    // does not follow a move: the player is still "Player (1,3)" after a slide. Null when the
    // board has no such child.
    host::SceneObject* Cell(const std::string& name) {
        host::Transform* found = Board().GetTransform().Find(name);
        return found ? &found->Owner() : nullptr;
    }

    // A finger's swipe, and frames until its slide is over.
    void Swipe(Vec2 direction) {
        testing_support::DragFinger(*host_, direction, kFrame);
        const PlayerPresenter& presenter = *host_->FindComponent<PlayerPresenter>();
        // The cap of 600 frames, ten seconds of play, makes a slide that does not end show up as a
        // failed check instead of a hung test.
        for (int i = 0; i < 600 && presenter.GetInvoker().Executing(); ++i) host_->RunFrame(kFrame);
        host_->RunFrame(kFrame);  // eaten cubes go at the end of a frame
    }

    // Declared before the host so that the folder holding the mounted assets outlives it.
    testing_support::TempDir temp_;
    std::optional<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
    // The level as an asset, not the loaded copy: tests read the board's origin and cells from it
    // to work out what the live objects should be.
    const host::Template* level_ = nullptr;
    host::SceneObject* root_ = nullptr;
};

TEST_F(ShippedLevelTest, StartUpBootsTheRegistrysModules) {
    // The tags are compared as exact text because the tests below search by the same literals.
    const GameConfig& config = GameConfig::Instance();
    EXPECT_EQ(config.PlayerTag, "Player");
    EXPECT_EQ(config.WallTag, "Wall");
    EXPECT_EQ(config.NumberOperatorTag, "NumberOperator");
    EXPECT_GT(config.SwipeThresholdInInch, 0.0f);
    EXPECT_EQ(host_->Platform().TargetFrameRate(), 60);  // the desktop preset
}

TEST_F(ShippedLevelTest, TheBoardImporterPutsEachSymbolAtItsCellWithItsComponents) {
    const std::vector<PlacedBoard> boards = PlacedBoards(*level_);
    // Must be exactly one, since the names and positions below are worked out from the first board
    // alone.
    ASSERT_EQ(boards.size(), 1u);
    const PlacedBoard& placed = boards[0];
    // Kept by reference because walls are later compared with this very object by address, not by
    // content.
    const host::Mesh& cubeMesh = host_->Assets().LoadAsset<host::Mesh>("Meshes/Cube");
    const auto unitCube = host::MakeUnitCubeMesh();
    EXPECT_EQ(cubeMesh.Vertices(), unitCube->Vertices());
    EXPECT_EQ(cubeMesh.Normals(), unitCube->Normals());
    EXPECT_EQ(cubeMesh.Indices(), unitCube->Indices());
    EXPECT_EQ(cubeMesh.GetBounds(), unitCube->GetBounds());

    std::size_t cubes = 0;
    for (const BoardCell& cell : placed.grid.cells) {
        if (cell.kind == BoardCellKind::Empty) continue;
        ++cubes;
        // Indexed by the numeric value of BoardCellKind, so the order must match the enum. A new
        // or moved kind gives a wrong name, and the lookup below then fails.
        static const char* const kNames[] = {"", "Wall", "Player", "Adder", "Multiplier", "Divider"};
        const std::string name =
            std::string(kNames[static_cast<int>(cell.kind)]) + " (" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
        SCOPED_TRACE(name);
        host::SceneObject* cube = Cell(name);
        ASSERT_NE(cube, nullptr);
        // Cells are one unit apart, counted from the board's origin: cell (2,3) stands at origin +
        // (2,3) with z 0. With cubes one unit wide, neighbours touch without overlapping.
        EXPECT_EQ(cube->GetTransform().Position(),
                  Vec3(placed.origin.x + static_cast<float>(cell.x), placed.origin.y + static_cast<float>(cell.y), 0));
        EXPECT_EQ(cube->GetComponent<host::BoxCollider>()->Size(), Vec3(1.0f));
        EXPECT_EQ(cube->GetComponent<host::MeshRenderer>()->WorldBounds().Size(), Vec3(1.0f));
        EXPECT_NE(cube->GetComponent<host::MeshRenderer>()->SharedMaterial(), nullptr);

        if (cell.kind == BoardCellKind::Wall) {
            EXPECT_EQ(cube->Tag(), "Wall");
            // Walls do not deform, so they all share the asset's mesh; the numbered cubes further
            // down must each have their own.
            EXPECT_EQ(cube->GetComponent<host::MeshHolder>()->SharedMesh(), &cubeMesh);
            EXPECT_EQ(cube->GetComponent<NumberHolder>(), nullptr);
            EXPECT_EQ(cube->GetComponent<OnDestroyNotifier>(), nullptr);
            continue;
        }
        // Numbered cubes: their number, its label, the jelly and the one
        // notifier, which the play state adds.
        const NumberHolder* holder = cube->GetComponent<NumberHolder>();
        // Fatal, unlike most checks here, because the holder is dereferenced from here on.
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->Number(), cell.number);
        ASSERT_NE(holder->NumberLabel(), nullptr);
        EXPECT_TRUE(holder->NumberLabel()->IsWorldSpace());
        EXPECT_NE(cube->GetComponent<JellyMesh>(), nullptr);
        // Counted rather than merely found, so that adding the notifier twice to one cube fails
        // too.
        EXPECT_EQ(cube->GetComponents<OnDestroyNotifier>().size(), 1u);
        EXPECT_TRUE(cube->GetComponent<host::MeshHolder>()->HasOwnMesh()) << "the jelly deforms a copy";
        const std::string number = std::to_string(cell.number);
        // The holder must be the same object that the player or operator component uses, or the
        // label could show one number while the rules work with another. The label's prefix tells
        // the kinds apart: none for the player, then +, x and /.
        switch (cell.kind) {
            case BoardCellKind::Player:
                EXPECT_EQ(cube->Tag(), "Player");
                EXPECT_NE(dynamic_cast<const PlayerNumberHolder*>(holder), nullptr);
                EXPECT_EQ(cube->GetComponent<Player>()->NumberHolder(), holder);
                EXPECT_GT(cube->GetComponent<Player>()->Speed(), 0.0f);
                EXPECT_EQ(holder->NumberLabel()->Text(), number);
                break;
            case BoardCellKind::Adder:
                EXPECT_EQ(cube->Tag(), "NumberOperator");
                EXPECT_NE(cube->GetComponent<NumberAdder>(), nullptr);
                EXPECT_EQ(cube->GetComponent<NumberOperator>()->NumberHolder(), holder);
                // Asked of adders alone, whose look depends on how they compare with the player's
                // number.
                EXPECT_NE(cube->GetComponent<PlayerNumberObserver>(), nullptr);
                EXPECT_EQ(holder->NumberLabel()->Text(), "+" + number);
                break;
            case BoardCellKind::Multiplier:
                EXPECT_EQ(cube->Tag(), "NumberOperator");
                EXPECT_NE(cube->GetComponent<NumberMultiplier>(), nullptr);
                EXPECT_EQ(cube->GetComponent<NumberOperator>()->NumberHolder(), holder);
                EXPECT_EQ(holder->NumberLabel()->Text(), "x" + number);
                break;
            case BoardCellKind::Divider:
                EXPECT_EQ(cube->Tag(), "NumberOperator");
                EXPECT_NE(cube->GetComponent<NumberDivider>(), nullptr);
                EXPECT_EQ(cube->GetComponent<NumberOperator>()->NumberHolder(), holder);
                EXPECT_EQ(holder->NumberLabel()->Text(), "/" + number);
                break;
            // Empty and wall cells have left the loop body by now, so only a kind added to the
            // enum could get here.
            default:
                ADD_FAILURE() << "unexpected cell";
        }
    }
    // The loop proves that each expected cube exists; the equal count proves that the board holds
    // nothing else.
    EXPECT_EQ(Board().ChildCount(), cubes) << "one object per cube, none for empty cells";
    EXPECT_EQ(host_->FindAllWithTag("NumberOperator").size(), 5u);
}

// The order matters: down first would meet the +4 with a 1 and lose.
TEST_F(ShippedLevelTest, SwipesPlayTheLevelToAWin) {
    // A Ref turns false once its object is destroyed, so the test can ask whether the player was
    // eaten without touching a dead object.
    host::Ref<host::SceneObject> player(Cell("Player (1,3)"));
    ASSERT_TRUE(player);
    // Valid only while the player's cube lives, which is why each step asserts the player before
    // reading the number.
    const NumberHolder& number = *player->GetComponent<NumberHolder>();
    const host::Vec2 origin = PlacedBoards(*level_)[0].origin;
    auto cellAt = [&](int x, int y) { return Vec3(origin.x + static_cast<float>(x), origin.y + static_cast<float>(y), 0); };
    // Dereferences the lookup, so it may be asked only about a cube that is still on the board.
    auto materialOf = [&](const char* cube) {
        return Cell(cube)->GetComponent<host::MeshRenderer>()->SharedMaterial()->Name();
    };

    struct Step {
        Vec2 swipe;
        Vec3 cell;
        std::uint32_t number;
        std::size_t operatorsLeft;
    };
    // The number starts at 1. Right: 1 + 1 = 2, then 2 x 3 = 6. Down: still 6. Left: 6 + 2 = 8,
    // then 8 / 2 = 4, so the +2 must be met before the /2 (the other order gives 5). Up: 4 + 4 =
    // 8. The operators left go from five to 3, 3, 1 and 0.
    const Step steps[] = {
        {{1, 0}, cellAt(4, 3), 6, 3},   // eats +1 and x3, stops at the wall
        {{0, -1}, cellAt(4, 1), 6, 3},  // a move only
        {{-1, 0}, cellAt(2, 1), 4, 1},  // eats +2 and /2
        {{0, 1}, cellAt(2, 3), 8, 0},   // eats +4 (equal numbers: the player eats)
    };
    for (const Step& step : steps) {
        Swipe(step.swipe);
        ASSERT_TRUE(player) << "the player's cube was eaten";
        EXPECT_EQ(player->GetTransform().Position(), step.cell);
        EXPECT_EQ(number.Number(), step.number);
        EXPECT_EQ(number.NumberLabel()->Text(), std::to_string(step.number));
        EXPECT_EQ(host_->FindAllWithTag("NumberOperator").size(), step.operatorsLeft);
        // True after the first two steps, while the player has 6 and the +4 is still uneaten.
        if (step.operatorsLeft == 3) {
            // The +4 stands no higher than the player's 6: it shows as safe.
            EXPECT_EQ(materialOf("Adder (2,2)"), "AdderNotAbove");
        }
    }
    EXPECT_EQ(log_->Texts(host::LogLevel::Error), std::vector<std::string>{});
    // The headless screen has no density; the swipe handler says so once.
    EXPECT_EQ(log_->Texts(host::LogLevel::Warning),
              std::vector<std::string>{
                  "SwipeInputHandler: the screen reports no usable density (0 dpi); assuming 160 dpi"});
}

// The number cubes' jellies rest until a slide touches them: the player's
// wakes as it eats the +1 beside it and slides on, the +1's as it is eaten,
// and the +4 off the player's row rests throughout; the player's settles
// back on its rest shape once the slide is over.
TEST_F(ShippedLevelTest, OnlyTheJelliesASlideTouchesWake) {
    // Waits up to 300 frames for the jellies to come to rest after loading. Running out of frames
    // is not an error here; the assertion on the three jellies below reports it.
    for (int i = 0; i < 300; ++i) {
        const auto jellies = host_->FindComponents<JellyMesh>();
        if (std::all_of(jellies.begin(), jellies.end(), [](const JellyMesh* j) { return j->AtRest(); })) break;
        host_->RunFrame(kFrame);
    }
    JellyMesh& player = *Cell("Player (1,3)")->GetComponent<JellyMesh>();
    JellyMesh& eaten = *Cell("Adder (2,3)")->GetComponent<JellyMesh>();
    JellyMesh& aside = *Cell("Adder (2,2)")->GetComponent<JellyMesh>();
    const std::vector<Vec3>& rest = host_->Assets().LoadAsset<host::Mesh>("Meshes/Cube").Vertices();
    // Returns a copy of the vertices the cube displays at this moment, so a comparison is not
    // disturbed by later deformation.
    auto shown = [](const JellyMesh& j) { return j.GetComponent<host::MeshHolder>()->SharedMesh()->Vertices(); };
    ASSERT_TRUE(player.AtRest() && eaten.AtRest() && aside.AtRest());
    EXPECT_TRUE(host_->Frame().PhysicsStepping().empty()) << "a board at rest steps nothing";
    EXPECT_EQ(shown(player), rest);

    // The +1 is destroyed during the slide, so from here on it is reached through this Ref and not
    // through the plain reference.
    host::Ref<JellyMesh> eatenRef(&eaten);
    bool playerWoke = false, playerWobbled = false, eatenWoke = false, asideWoke = false;
    // Each flag stays set once raised, because a jelly may wake and settle, or be eaten, before
    // the slide ends. The eaten cube is looked at only while it exists.
    auto look = [&] {
        playerWoke |= !player.AtRest();
        playerWobbled |= shown(player) != rest;
        if (eatenRef) eatenWoke |= !eatenRef->AtRest();
        asideWoke |= !aside.AtRest() || shown(aside) != rest;
    };
    // Swipe is not used here because it runs the whole slide by itself and leaves no chance to
    // look between frames.
    testing_support::DragFinger(*host_, {1, 0}, kFrame);
    const PlayerPresenter& presenter = *host_->FindComponent<PlayerPresenter>();
    for (int i = 0; i < 600 && presenter.GetInvoker().Executing(); ++i) {
        look();
        host_->RunFrame(kFrame);
    }
    // The loop looks before each frame, so the state after the last one needs a look of its own.
    look();
    EXPECT_TRUE(playerWoke);
    EXPECT_TRUE(playerWobbled);
    EXPECT_TRUE(eatenWoke);
    EXPECT_FALSE(eatenRef) << "eaten";
    EXPECT_FALSE(asideWoke);

    for (int i = 0; i < 300 && !player.AtRest(); ++i) host_->RunFrame(kFrame);
    EXPECT_TRUE(player.AtRest());
    // Compared exactly, without tolerance: a settled jelly must show the original vertices again,
    // not merely come close.
    EXPECT_EQ(shown(player), rest);
    EXPECT_TRUE(host_->Frame().PhysicsStepping().empty());
}

TEST_F(ShippedLevelTest, AnAdderAboveThePlayersNumberEatsItsCube) {
    host::Ref<host::SceneObject> player(Cell("Player (1,3)"));
    // Swiping right from the start would eat the +1 instead, so the player first moves down into
    // the +4's row with its number still 1.
    Swipe({0, -1});  // to (1,2), next to the +4
    ASSERT_TRUE(player);
    Swipe({1, 0});
    EXPECT_FALSE(player);
    // The adder wins because 4 is above 1, and it takes the sum as its own number: 4 + 1 = 5. It
    // stays in its cell.
    EXPECT_EQ(Cell("Adder (2,2)")->GetComponent<NumberHolder>()->Number(), 5u);
}

}  // namespace
