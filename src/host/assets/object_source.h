#pragma once

// Object sources: an object of a template or scene may carry a block, under a
// key that a source was registered with (TypeRegistry::AddObjectSource). When
// the asset is read, the source expands the block into children of that
// object: copies of templates, placed and filled in, exactly the objects a
// hand-written file would hold. Layers above the host bring their own formats
// this way.
//
//     {"name": "Row", "id": "row", "repeat": {"template": "Templates/Post", "count": 3}}
//
//     void ReadRepeat(const host::JsonValue& block, host::ObjectSourceNode& node) {
//         host::DecodeContext& context = node.Context();   // fails name "repeat..."
//         ...
//         host::SourcedObject post = node.AddTemplate(path);
//         post.SetLocalPosition({i, 0, 0});
//         post.SetField("Post.index", i);
//     }
//     types.AddObjectSource("repeat", ReadRepeat);
//
// Faults go through node.Context(): like every asset error they name the file,
// the object carrying the block and the field below the block's key
// ("repeat.count"), and nothing of the asset stays loaded.

#include <any>
#include <array>
#include <string>
#include <string_view>

#include "host/assets/codecs.h"
#include "host/assets/decode_context.h"
#include "host/assets/json_value.h"
#include "host/assets/source_record.h"
#include "host/math.h"

namespace host {

namespace detail {
class ObjectReader;
}

class ObjectSourceNode;

// The object format's own properties: no source may take these keys.
inline constexpr std::array<std::string_view, 10> kObjectFormatKeys{
    "name", "id", "tag", "layer", "active", "transform", "components", "children", "include", "set"};

// The root of one template copy a source added. Valid while the source runs.
class SourcedObject {
public:
    const std::string& Name() const;
    void SetName(std::string name);
    void SetTag(std::string tag);
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    // Sets "Kind.field" of the object's component of that kind (or of a kind
    // based on it). The value is checked and applied with the file's others.
    template <class T>
    void SetField(std::string_view kindAndField, const T& value) {
        SetFieldJson(kindAndField, Codec<T>::Dump(value));
    }
    // As SetField, with the value as JSON text.
    void SetFieldJson(std::string_view kindAndField, const std::string& json);

private:
    friend class ObjectSourceNode;
    SourcedObject(ObjectSourceNode& node, int index) : node_(&node), index_(index) {}

    ObjectSourceNode* node_;
    int index_;
};

// The object carrying a block, as its source sees it.
class ObjectSourceNode {
public:
    ObjectSourceNode(const ObjectSourceNode&) = delete;
    ObjectSourceNode& operator=(const ObjectSourceNode&) = delete;

    // Reads values (Codec<T>::Decode), loads assets and fails, naming the
    // file, the object and the field: push DecodeContext::Segment or Index
    // for the parts of the block. In-file references ("#id") are resolved
    // only once the whole file is read: pass them on with SetField.
    DecodeContext& Context() { return context_; }
    // The object's path from the asset's root.
    const std::string& ObjectPath() const;
    // Adds a copy of the template at `path` as the object's last child, as an
    // include would (its own ids stay inside the copy). Fails through the
    // context when the template is missing, not a template, or being read.
    SourcedObject AddTemplate(std::string_view path);
    // The file's references reach an added object as "#<object id>/<name>";
    // nothing happens when the object has no id. Fails when that id is taken.
    void NameForReferences(const SourcedObject& object, std::string_view name);
    // Keeps what the source read with the asset (ObjectAsset::SourceRecords).
    void Keep(std::any data);

private:
    friend class detail::ObjectReader;
    friend class SourcedObject;
    ObjectSourceNode(detail::ObjectReader& reader, DecodeContext& context, int object, const std::string& scope,
                     std::string id, std::string source)
        : reader_(reader), context_(context), object_(object), scope_(scope), id_(std::move(id)),
          source_(std::move(source)) {}

    detail::ObjectReader& reader_;
    DecodeContext& context_;
    int object_;
    const std::string& scope_;
    std::string id_;
    std::string source_;
};

}  // namespace host
