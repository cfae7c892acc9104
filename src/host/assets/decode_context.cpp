#include "host/assets/decode_context.h"

#include <iterator>

#include <fmt/format.h>

#include "host/assets/asset_error.h"

namespace host {

DecodeContext::DecodeContext(ReferenceResolver& resolver, bool validating, std::string file, std::string objectPath)
    : resolver_(resolver), validating_(validating), file_(std::move(file)), objectPath_(std::move(objectPath)) {}

void DecodeContext::Reset(std::string_view file, std::string_view objectPath) {
    file_.assign(file);
    objectPath_.assign(objectPath);
    path_.clear();
    segmentStarts_.clear();
}

DecodeContext::Segment::Segment(DecodeContext& context, std::string_view name) : context_(context) {
    context_.segmentStarts_.push_back(context_.path_.size());
    // "a.b", "a[2]"; an index appends its own "[i]" to an empty name.
    if (!context_.path_.empty() && !name.empty() && name.front() != '[') context_.path_ += '.';
    context_.path_ += name;
}

DecodeContext::Segment::~Segment() {
    context_.path_.resize(context_.segmentStarts_.back());
    context_.segmentStarts_.pop_back();
}

DecodeContext::Index::Index(DecodeContext& context, std::size_t index) : Segment(context, std::string_view()) {
    fmt::format_to(std::back_inserter(context.path_), "[{}]", index);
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
    return *target;
}

Asset& DecodeContext::LoadAsset(std::string_view path) {
    std::string problem;
    Asset* asset = resolver_.ResolveAsset(path, problem);
    if (!asset) Fail(problem);
    return *asset;
}

}  // namespace host
