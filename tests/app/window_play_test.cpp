// The real window in a real X server: the game starts under Xvfb, the play
// screen's hint and restart buttons are clicked, the first level is played to
// a win with mouse drags that xdotool sends to the server, the success menu's
// button is clicked, and the screenshot of the last frame shows the next
// level's board with the player's cube where the camera puts it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>

#include "framework/core/bootstrapper.h"
#include "host/host.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/ui/button.h"
#include "host/ui/rect_transform.h"
#include "game/gameplay/player_presenter.h"
#include "game/play/play_hud.h"
#include "startup.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process with its own environment additions and its output in a file.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, const fs::path& output) {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
        }
        for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    // The exit status, once it has exited (-1 for a signal).
    std::optional<int> Poll() {
        if (status_ || pid_ <= 0) return status_;
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status_;
    }
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!Poll() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Poll();
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server of our own, with a fresh authorisation cookie so that only
// processes given it can connect.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const fs::path& folder) : folder_(folder) {
        std::random_device random;
        for (int attempt = 0; attempt < 8 && !ready_; ++attempt) {
            const int number = 100 + static_cast<int>(random() % 400);
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            Start(number, random);
        }
    }
    bool Ready() const { return ready_; }
    const std::string& Name() const { return name_; }
    std::map<std::string, std::string> Environment() const {
        return {{"DISPLAY", name_}, {"XAUTHORITY", (folder_ / "Xauthority").string()}};
    }
    std::string Log() const { return testing_support::TempDir::ReadFile(folder_ / "xvfb.log"); }

private:
    void Start(int number, std::random_device& random) {
        const std::string name = ":" + std::to_string(number);
        std::ostringstream cookie;
        for (int i = 0; i < 4; ++i) cookie << std::hex << std::setfill('0') << std::setw(8) << random();
        const fs::path auth = folder_ / "Xauthority";
        Child xauth({NC_XAUTH, "-q", "-f", auth.string(), "add", name, ".", cookie.str()}, {}, folder_ / "xauth.log");
        if (!xauth.Started() || xauth.Wait(std::chrono::seconds(10)) != 0) return;
        // -displayfd: the server writes its display number to the pipe once it
        // takes connections.
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        const std::string fd = std::to_string(pipeFds[1]);
        server_.emplace(std::vector<std::string>{NC_XVFB, name, "-screen", "0", "720x1280x24", "-nolisten", "tcp",
                                                 "-auth", auth.string(), "-displayfd", fd},
                        std::map<std::string, std::string>{}, folder_ / "xvfb.log");
        close(pipeFds[1]);
        char buffer[16] = {};
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end && !server_->Poll()) {
            if (read(pipeFds[0], buffer, sizeof buffer - 1) > 0) {
                ready_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        close(pipeFds[0]);
        if (ready_) name_ = name;
        else server_.reset();
    }

    fs::path folder_;
    std::optional<Child> server_;
    bool ready_ = false;
    std::string name_;
};

std::string RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                const fs::path& output, std::chrono::seconds limit, int* status = nullptr) {
    fs::remove(output);
    Child child(argv, env, output);
    const auto result = child.Wait(limit);
    if (status) *status = result.value_or(-2);
    return fs::exists(output) ? testing_support::TempDir::ReadFile(output) : std::string();
}

// The same start in a headless host with a screen of the window's size:
// where its camera puts a world point and where the success menu's button
// lies, in image pixels (origin top-left).
struct HeadlessReplica {
    host::Vec2 playerStart;
    host::Vec2 nextButton;
    host::Vec2 restartButton;
    host::Vec2 hintButton;
    host::Color playerColour;
};
HeadlessReplica Replicate(const fs::path& assets, host::Vec3 playerStart, int width, int height) {
    HeadlessReplica out{};
    {
        host::Host host(testing_support::QuietOptions());
        host.Input().GetScreen().SetSize(width, height);
        host.Assets().Mount(assets);
        app::StartUp startUp(host, std::nullopt);
        EXPECT_TRUE(startUp.Begin());
        // The splash, then the game scene with its first level.
        for (int i = 0; i < 600 && !host.FindComponent<NumberCubes::PlayerPresenter>(); ++i) host.RunFrame(1.0f / 60.0f);
        host.RunFrame(1.0f / 60.0f);
        const host::Vec3 p = host::Camera::Main(host)->WorldToScreenPoint(playerStart);
        out.playerStart = {p.x, static_cast<float>(height) - p.y};
        auto imageCentre = [height](const host::Component* widget) {
            const host::Vec2 centre = widget->GetComponent<host::RectTransform>()->ScreenRect().Center();
            return host::Vec2(centre.x, static_cast<float>(height) - centre.y);
        };
        if (const auto* hud = host.FindComponent<NumberCubes::PlayHud>()) {
            out.restartButton = imageCentre(hud->RestartButton());
            out.hintButton = imageCentre(hud->HintButton());
        }
        for (host::Button* button : host.FindComponents<host::Button>(true)) {
            bool inSuccessMenu = false;
            for (const host::SceneObject* o = &button->GetSceneObject(); o; o = o->Parent())
                inSuccessMenu = inSuccessMenu || o->Name() == "SuccessMenu";
            const host::RectTransform* rect = button->GetComponent<host::RectTransform>();
            if (!inSuccessMenu || !rect) continue;
            const host::Vec2 centre = rect->ScreenRect().Center();
            out.nextButton = {centre.x, static_cast<float>(height) - centre.y};
        }
        out.playerColour = host.Assets().LoadAsset<host::Material>("Materials/Player").GetColor();
    }
    return out;
}

struct Hsv {
    float hue, saturation, value;
};
Hsv ToHsv(float r, float g, float b) {
    const float high = std::max({r, g, b}), low = std::min({r, g, b}), range = high - low;
    float hue = 0.0f;
    if (range > 0.0f) {
        if (high == r) hue = 60.0f * std::fmod((g - b) / range + 6.0f, 6.0f);
        else if (high == g) hue = 60.0f * ((b - r) / range + 2.0f);
        else hue = 60.0f * ((r - g) / range + 4.0f);
    }
    return {hue, high > 0.0f ? range / high : 0.0f, high};
}

TEST(WindowInXServer, TheFirstLevelIsWonWithMouseDragsAndTheNextLevelShowsThePlayer) {
    testing_support::TempDir dir;
    VirtualDisplay display(dir.Path());
    if (!display.Ready()) GTEST_SKIP() << "no X server could be started (" << NC_XVFB << "): " << display.Log();

    // The game, in a window of 540 x 960; a leak check would only see
    // Mesa's own allocations.
    std::map<std::string, std::string> gameEnv = display.Environment();
    gameEnv["SDL_VIDEODRIVER"] = "x11";
    gameEnv["ASAN_OPTIONS"] = "detect_leaks=0";
    const fs::path screenshot = dir / "next.png";
    const fs::path gameLog = dir / "game.log";
    // The sample level, in a copy of the shipped folder whose database holds it alone.
    const fs::path assets = testing_support::ShippedAssetsWithSampleLevel(dir.Path());
    Child game({NC_APP_BINARY, "--assets", assets.string(), "--prefs", (dir / "p.json").string(),
                "--size", "540x960", "--frames", "100000", "--screenshot", screenshot.string()},
               gameEnv, gameLog);
    ASSERT_TRUE(game.Started());
    auto won = [&] { return testing_support::TempDir::ReadFile(gameLog).find("numbercubes: level won") != std::string::npos; };

    const auto& env = display.Environment();
    int status = 0;
    std::string window = RunToEnd({NC_XDOTOOL, "search", "--sync", "--onlyvisible", "--name", "Number Cubes"}, env,
                                  dir / "search.log", std::chrono::seconds(60), &status);
    ASSERT_EQ(status, 0) << "no game window appeared: " << window << testing_support::TempDir::ReadFile(gameLog);
    window = window.substr(0, window.find('\n'));
    // The splash, then the level (its play menu's entry).
    auto started = [&] {
        return testing_support::TempDir::ReadFile(gameLog).find("PrefabLevelLoader: Loading Level01") != std::string::npos;
    };
    for (int i = 0; i < 600 && !started(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(started()) << testing_support::TempDir::ReadFile(gameLog);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto xdotool = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), NC_XDOTOOL);
        const std::string output = RunToEnd(arguments, env, dir / "xdotool.log", std::chrono::seconds(30), &status);
        EXPECT_EQ(status, 0) << output;
    };

    // The play screen's buttons, clicked where the same start in a headless
    // host lays them out: the hint names the level's first move, the restart
    // loads the level again.
    const HeadlessReplica buttons = Replicate(assets, host::Vec3(0.0f), 540, 960);
    auto count = [&](const std::string& line) {
        const std::string text = testing_support::TempDir::ReadFile(gameLog);
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    auto click = [&](host::Vec2 at) {
        xdotool({"mousemove", "--window", window, std::to_string(static_cast<int>(at.x)),
                 std::to_string(static_cast<int>(at.y)), "sleep", "0.1", "click", "1"});
    };
    click(buttons.hintButton);
    for (int i = 0; i < 100 && count("PlayHud: hint: swipe R") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(count("PlayHud: hint: swipe R"), 1u) << testing_support::TempDir::ReadFile(gameLog);
    click(buttons.restartButton);
    for (int i = 0; i < 100 && count("PrefabLevelLoader: Loading Level01") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(count("PlayHud: restart"), 1u);
    ASSERT_EQ(count("PrefabLevelLoader: Loading Level01"), 2u) << testing_support::TempDir::ReadFile(gameLog);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // The level's solution (as its headless test plays it): right, down,
    // left, up. Each drag: press at the centre, three moves of 30 points,
    // release. Every move of this solution ends against a wall, so a drag
    // played twice changes nothing more: each goes twice, in case a busy
    // machine makes the game drop one that came while the cube still slid.
    const std::pair<int, int> swipes[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};  // X's y points down
    for (const auto& [dx, dy] : swipes) {
        std::vector<std::string> drag = {"mousemove", "--window", window, "270", "480", "sleep", "0.1", "mousedown", "1"};
        for (int step = 1; step <= 3; ++step)
            for (const std::string& part :
                 {std::string("sleep"), std::string("0.08"), std::string("mousemove"), std::string("--window"), window,
                  std::to_string(270 + dx * 30 * step), std::to_string(480 + dy * 30 * step)})
                drag.push_back(part);
        for (const char* part : {"sleep", "0.1", "mouseup", "1"}) drag.push_back(part);
        for (int attempt = 0; attempt < 2 && !won(); ++attempt) {
            xdotool(drag);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
    }
    for (int i = 0; i < 100 && !won(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(won()) << testing_support::TempDir::ReadFile(gameLog);

    // The success menu's button starts the next level (the first again: the
    // database holds one); Escape then ends the run, saving its last frame.
    const HeadlessReplica replica = Replicate(assets, host::Vec3(-2.0f, 1.0f, -0.5f), 540, 960);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the menu's entry
    xdotool({"mousemove", "--window", window, std::to_string(static_cast<int>(replica.nextButton.x)),
             std::to_string(static_cast<int>(replica.nextButton.y)), "sleep", "0.1", "click", "1"});
    // Past the one level, every level is won: the moment that says so comes
    // and goes before the frame is saved.
    std::this_thread::sleep_for(std::chrono::milliseconds(
        2000 + static_cast<int>(NumberCubes::PlayHud::kEndingSeconds * 1000.0f)));
    xdotool({"key", "--window", window, "Escape"});
    const std::optional<int> exit = game.Wait(std::chrono::seconds(60));
    const std::string log = testing_support::TempDir::ReadFile(gameLog);
    ASSERT_TRUE(exit) << "the game did not end: " << log;
    EXPECT_EQ(*exit, 0) << log;

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(screenshot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no screenshot: " << log;
    std::vector<unsigned char> image(pixels, pixels + static_cast<std::size_t>(width) * height * 3);
    stbi_image_free(pixels);
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < image.size(); i += 3 * 7)
        colours.insert(image[i] << 16 | image[i + 1] << 8 | image[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the frame is (nearly) one colour";

    // The player starts on the board's cell (1, 3): origin (-3, -2) + (1, 3).
    // Its front face, off the number in its middle, has the player's hue.
    const Hsv expected = ToHsv(replica.playerColour.r, replica.playerColour.g, replica.playerColour.b);
    for (const host::Vec2 offset : {host::Vec2(-0.33f, -0.33f), host::Vec2(0.33f, -0.33f), host::Vec2(-0.33f, 0.33f),
                                    host::Vec2(0.33f, 0.33f)}) {
        const host::Vec2 at =
            Replicate(assets, host::Vec3(-2.0f + offset.x, 1.0f + offset.y, -0.5f), width, height).playerStart;
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < width && y < height) << at.x << ", " << at.y;
        const unsigned char* p = &image[(static_cast<std::size_t>(y) * width + x) * 3];
        const Hsv seen = ToHsv(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        SCOPED_TRACE("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") = " + std::to_string(p[0]) + " " +
                     std::to_string(p[1]) + " " + std::to_string(p[2]));
        EXPECT_NEAR(seen.hue, expected.hue, 12.0f);
        EXPECT_GT(seen.saturation, expected.saturation * 0.7f);
        EXPECT_GT(seen.value, 0.5f);
    }
}

}  // namespace
