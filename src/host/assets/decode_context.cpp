/*
 * Tracks where in an asset file a value is being read, and turns a fault met there into an
 * AssetError with file, object and field. Segment and Index guards push a name and pop it when
 * they leave scope, so FieldPath() spells out the current nesting. FindLocal and LoadAsset put the
 * question to the resolver, fail on a miss and record each hit, which TypeBuilder::Prepare reads
 * afterwards.
 */
#include "host/assets/decode_context.h"

#include <fmt/format.h>

#include "host/assets/asset_error.h"

namespace host {

DecodeContext::DecodeContext(ReferenceResolver& resolver, bool validating, std::string file, std::string objectPath)
    : resolver_(resolver), validating_(validating), file_(std::move(file)), objectPath_(std::move(objectPath)) {}

DecodeContext::Segment::Segment(DecodeContext& context, std::string name) : context_(context) {
    context_.segments_.push_back(std::move(name));
}

DecodeContext::Segment::~Segment() { context_.segments_.pop_back(); }

DecodeContext::Index::Index(DecodeContext& context, std::size_t index)
    : Segment(context, fmt::format("[{}]", index)) {}

std::string DecodeContext::FieldPath() const {
    std::string path;
    for (const auto& segment : segments_) {
        // An index attaches without a dot: "levels", "[2]", "name" give levels[2].name.
        if (!path.empty() && segment.front() != '[') path += '.';
        path += segment;
    }
    return path;
}

void DecodeContext::Fail(std::string problem) const {
    throw AssetError(file_, objectPath_, FieldPath(), std::move(problem));
}

void DecodeContext::WrongType(const JsonValue& got, std::string_view expected) const {
    Fail(fmt::format("expected {}, got {}", expected, got.Excerpt()));
}

LocalTarget DecodeContext::FindLocal(std::string_view id) {
    if (!resolver_.HasLocalScope())
        Fail(fmt::format("'#{}' is a reference to an object of this file, but this file holds no objects", id));
    auto target = resolver_.FindLocal(id);
    if (!target) Fail(fmt::format("'#{}' names no object or component of this file", id));
    // Counted only after a hit: Prepare binds a reference per instance when this count is exactly
    // one.
    ++localLookups_;
    lastLocal_ = *target;
    return *target;
}

Asset& DecodeContext::LoadAsset(std::string_view path) {
    std::string problem;
    Asset* asset = resolver_.ResolveAsset(path, problem);
    if (!asset) Fail(problem);
    assetsNamed_.push_back(asset);
    return *asset;
}

}  // namespace host
