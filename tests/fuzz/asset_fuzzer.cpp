// The asset reader and template loader on arbitrary files: up to four files
// (Fuzz/F0.json ... F3.json, separated by a line "====") beside the shipped
// assets, F0 loaded. Reading may fail only with an AssetError; a template
// that loads is instantiated in the booted game and played two frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/core/bootstrapper.h"
#include "fuzz_support.h"
#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "support/quiet_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz_support::WriteInputs({"F0.json", "F1.json", "F2.json", "F3.json"}, fuzz_support::Split(input, "\n====\n", 4));
    {
        host::Host h(testing_support::QuietOptions());
        h.Assets().Mount(fuzz_support::AssetFolder());
        host::Asset* asset = nullptr;
        try {
            asset = &h.Assets().LoadAsset("Fuzz/F0");
        } catch (const host::AssetError&) {
            // The one way reading may fail; anything else escapes and is a finding.
        }
        if (const auto* level = dynamic_cast<const host::Template*>(asset)) {
            try {
                Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
                level->Instantiate();
                h.RunFrame(1.0f / 60.0f);
                h.RunFrame(1.0f / 60.0f);
            } catch (const std::exception&) {
                // Components may refuse what they were given; a crash is what counts.
            }
        }
    }
    return 0;
}
