#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "support/quiet_host.h"

namespace testing_support {

// A quiet host whose log is captured.
class CapturedHostTest : public ::testing::Test {
protected:
    host::Host host_{QuietOptions()};
    std::shared_ptr<host::LogCapture> log_ = host_.Log().StartCapture();

    // Frames of exactly representable durations keep time checks exact.
    void Frames(int count, float seconds = 0.125f) { host_.RunFrames(count, seconds); }
    std::int64_t Frame() { return host_.Time().FrameCount(); }
    std::vector<std::string> Errors() const { return log_->Texts(host::LogLevel::Error); }
};

}  // namespace testing_support
