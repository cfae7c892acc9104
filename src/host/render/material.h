#pragma once

#include <memory>
#include <string>

#include "host/assets/asset.h"
#include "host/render/color.h"
#include "host/render/draw_changes.h"

namespace host {

class TypeDescription;

// How a surface looks: a colour, optionally multiplied by a texture given by
// its path in the asset folder (empty: none).
class Material : public Asset {
public:
    // Authored ("kind": "Material"): "color", "texturePath".
    static const TypeDescription& Describe();

    Material() = default;
    ~Material() override;

    Color GetColor() const { return color_; }
    void SetColor(Color color) {
        if (color == color_) return;
        color_ = color;
        NoteDrawChange(*this, DrawnState::Meshes);
    }

    const std::string& TexturePath() const { return texturePath_; }
    void SetTexturePath(std::string path) { texturePath_ = std::move(path); }
    bool HasTexture() const { return !texturePath_.empty(); }

    std::unique_ptr<Material> Clone() const {
        auto copy = std::make_unique<Material>();
        copy->SetName(Name() + " (copy)");
        copy->color_ = color_;
        copy->texturePath_ = texturePath_;
        return copy;
    }

private:
    Color color_ = colors::kWhite;
    std::string texturePath_;
};

}  // namespace host
