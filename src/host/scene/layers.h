#pragma once

#include <cstdint>

namespace host {

// 32 layers. One is reserved for objects that ray casts ignore; the default
// ray-cast selection is every layer but that one.
inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);

constexpr LayerMask LayerBit(int layer) { return LayerMask{1} << layer; }

inline constexpr const char* kUntaggedTag = "Untagged";

}  // namespace host
