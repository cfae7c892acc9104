#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus_config_module.h"
#include "framework/core/module_registry.h"
#include "host/host.h"
#include "support/quiet_host.h"

namespace framework_testing {

using testing_support::QuietOptions;

// A fresh quiet host with a log capture (the framework's per-run state
// starts clean with it).
class FrameworkTest : public ::testing::Test {
protected:
    explicit FrameworkTest(host::HostOptions options = QuietOptions()) {
        host_ = std::make_unique<host::Host>(std::move(options));
        log_ = host_->Log().StartCapture();
    }
    ~FrameworkTest() override { host_.reset(); }

    host::Host& Host() { return *host_; }
    host::LogCapture& Log() { return *log_; }

    // A code-made asset owned by the host's asset database.
    template <class T, class... Args>
    T& AddAsset(std::string resourcePath, Args&&... args) {
        return Host().Assets().Add(std::move(resourcePath), std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Adds a registry listing `modules` under "ModuleRegistry" and boots it.
    void Boot(std::vector<host::Ref<Lumfield::Ostrel::Common::ModuleManagement::Module>> modules) {
        AddAsset<Lumfield::Ostrel::Common::ModuleManagement::ModuleRegistry>("ModuleRegistry", std::move(modules));
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
    }

    // Registers an event bus configuration with the given switches.
    Lumfield::Ostrel::Common::EventBus::EventBusConfigModule& BootEventBus(
        Lumfield::Ostrel::Common::EventBus::EventBusSwitches switches = {}) {
        auto& config = AddAsset<Lumfield::Ostrel::Common::EventBus::EventBusConfigModule>("Modules/EventBus", switches);
        Boot({&config});
        return config;
    }

    std::vector<std::string> Infos() const { return log_->Texts(host::LogLevel::Info); }
    std::vector<std::string> Warnings() const { return log_->Texts(host::LogLevel::Warning); }
    std::vector<std::string> Errors() const { return log_->Texts(host::LogLevel::Error); }

private:
    std::unique_ptr<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
};

// The message of the exception `call` throws as E, or "" when it throws none.
template <class E, class F>
std::string MessageOf(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return {};
}

}  // namespace framework_testing
