#include "host/assets/object_reader.h"

#include <algorithm>
#include <array>
#include <span>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/assets/asset_error.h"
#include "host/assets/asset_database.h"
#include "host/assets/asset_loader.h"
#include "host/assets/board.h"
#include "host/assets/codecs.h"
#include "host/assets/prototype.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"

namespace host::detail {

namespace {

constexpr std::array<std::string_view, 9> kObjectKeys{"name",      "id",         "tag",      "layer", "active",
                                                      "transform", "components", "children", "board"};
constexpr std::array<std::string_view, 10> kIncludeKeys{"include", "name", "id",  "tag",        "layer",
                                                        "active",  "transform", "set", "components", "children"};
constexpr std::array<std::string_view, 3> kTransformKeys{"position", "rotation", "scale"};
constexpr std::array<std::string_view, 3> kBoardKeys{"legend", "rows", "origin"};
constexpr std::array<std::string_view, 4> kLegendEntryKeys{"template", "number", "tag", "name"};
constexpr std::array<BoardCellKind, 5> kLegendKinds{BoardCellKind::Wall, BoardCellKind::Player, BoardCellKind::Adder,
                                                    BoardCellKind::Multiplier, BoardCellKind::Divider};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string KeyList(std::span<const std::string_view> keys) { return fmt::format("{}", fmt::join(keys, ", ")); }

std::string Excerpt(const nlohmann::json& value) { return JsonValue(&value).Excerpt(); }

// References of a value being checked: ids of the file's prototype (with the
// value's scope) and assets through the loader.
class PrototypeResolver final : public ReferenceResolver {
public:
    PrototypeResolver(const Prototype* prototype, AssetLoader& loader, const std::string& scope)
        : prototype_(prototype), loader_(loader), scope_(scope) {}

    std::optional<LocalTarget> FindLocal(std::string_view id) override {
        if (!prototype_) return std::nullopt;
        auto it = prototype_->ids.find(scope_ + std::string(id));
        if (it == prototype_->ids.end()) return std::nullopt;
        LocalTarget target;
        const auto index = static_cast<std::size_t>(it->second.index);
        if (it->second.isObject) {
            for (int c : prototype_->objects[index].components)
                target.objectComponentTypes.push_back(prototype_->components[static_cast<std::size_t>(c)].type);
        } else {
            target.componentType = prototype_->components[index].type;
        }
        return target;
    }
    bool HasLocalScope() const override { return prototype_ != nullptr; }
    Asset* ResolveAsset(std::string_view path, std::string& problem) override {
        return loader_.TryResolve(path, problem);
    }
    const TypeRegistry& Types() const override { return loader_.Database().Types(); }

private:
    const Prototype* prototype_;
    AssetLoader& loader_;
    const std::string& scope_;
};

const std::string kNoScope;

template <class T>
T ReadAs(const nlohmann::json& value, AssetLoader& loader, const std::string& file, const std::string& objectPath,
         const std::string& field) {
    PrototypeResolver resolver(nullptr, loader, kNoScope);
    DecodeContext context(resolver, true, file, objectPath);
    DecodeContext::Segment segment(context, field);
    T out{};
    Codec<T>::Decode(JsonValue(&value), out, context);
    return out;
}

// The first component on the object whose kind is or derives from `kind`, or -1.
int ComponentOfKind(const Prototype& prototype, int object, std::string_view kind) {
    for (int c : prototype.objects[static_cast<std::size_t>(object)].components)
        if (prototype.components[static_cast<std::size_t>(c)].type->IsOrDerivesFrom(kind)) return c;
    return -1;
}

std::optional<BoardCellKind> LegendKind(std::string_view name) {
    for (BoardCellKind kind : kLegendKinds)
        if (BoardCellKindName(kind) == name) return kind;
    return std::nullopt;
}

}  // namespace

ObjectReader::ObjectReader(AssetLoader& loader, std::string file, Prototype& prototype)
    : loader_(loader), file_(std::move(file)), prototype_(prototype) {}

void ObjectReader::ReadRoot(const nlohmann::json& node, const std::string& defaultName) {
    ReadObject(node, -1, "", defaultName, "root");
}

void ObjectReader::ReadRoots(const nlohmann::json& nodes) {
    if (!nodes.is_array()) Fail(-1, "objects", fmt::format("expected a list of objects, got {}", Excerpt(nodes)));
    for (std::size_t i = 0; i < nodes.size(); ++i) ReadObject(nodes[i], -1, "", "Object", fmt::format("objects[{}]", i));
}

const std::string& ObjectReader::PathOf(int object) const {
    static const std::string none;
    return object < 0 ? none : prototype_.objects[static_cast<std::size_t>(object)].path;
}

void ObjectReader::Fail(int object, const std::string& field, const std::string& problem) const {
    throw AssetError(file_, PathOf(object), field, problem);
}

int ObjectReader::ReadObject(const nlohmann::json& node, int parent, const std::string& scope,
                             const std::string& defaultName, const std::string& where) {
    if (!node.is_object())
        Fail(parent, where, fmt::format("expected an object {{\"name\": ..., \"components\": [...]}}, got {}", Excerpt(node)));
    if (node.contains("include")) return ReadInclude(node, parent, scope, where);

    std::string name = defaultName;
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) Fail(parent, where + ".name", fmt::format("expected a string, got {}", Excerpt(*it)));
        name = it->get<std::string>();
    }
    const int index = static_cast<int>(prototype_.objects.size());
    ObjectPrototype& object = prototype_.objects.emplace_back();
    object.parent = parent;
    object.name = name;
    object.file = file_;
    prototype_.RefreshPaths(index);

    for (auto it = node.begin(); it != node.end(); ++it) {
        if (Contains(kObjectKeys, it.key())) continue;
        if (it.key() == "set") Fail(index, "set", "'set' changes the fields of an included template; this entry has no 'include'");
        Fail(index, it.key(), fmt::format("unknown object property; an object has {}", KeyList(kObjectKeys)));
    }
    ReadProperties(node, index, scope);
    ReadComponentsAndChildren(node, index, scope);
    if (auto it = node.find("board"); it != node.end()) {
        const auto id = node.find("id");
        ReadBoard(*it, index, scope, id != node.end() ? id->get<std::string>() : std::string());
    }
    return index;
}

int ObjectReader::ReadInclude(const nlohmann::json& node, int parent, const std::string& scope,
                              const std::string& where) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!Contains(kIncludeKeys, it.key()))
            Fail(parent, where + "." + it.key(),
                 fmt::format("unknown property of an include; an include has {}", KeyList(kIncludeKeys)));
    const nlohmann::json& path = node.at("include");
    if (!path.is_string())
        Fail(parent, where + ".include", fmt::format("expected the path of a template, got {}", Excerpt(path)));

    PrototypeResolver resolver(nullptr, loader_, kNoScope);
    DecodeContext context(resolver, true, file_, PathOf(parent));
    DecodeContext::Segment segment(context, where + ".include");
    const Template& included = loader_.Include(path.get<std::string>(), context);

    auto id = node.find("id");
    const std::string inner = id != node.end() && id->is_string() ? id->get<std::string>()
                                                                   : fmt::format("\x1f{}", ++anonymousScopes_);
    const int root = prototype_.Append(included.GetPrototype(), parent, scope + inner + "/");
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) Fail(root, "name", fmt::format("expected a string, got {}", Excerpt(*it)));
        prototype_.objects[static_cast<std::size_t>(root)].name = it->get<std::string>();
        prototype_.RefreshPaths(root);
    }
    ReadProperties(node, root, scope);
    if (auto it = node.find("set"); it != node.end()) ReadOverrides(*it, root, scope);
    ReadComponentsAndChildren(node, root, scope);
    return root;
}

void ObjectReader::ReadComponentsAndChildren(const nlohmann::json& node, int object, const std::string& scope) {
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) Fail(object, "components", fmt::format("expected a list of components, got {}", Excerpt(*it)));
        for (std::size_t i = 0; i < it->size(); ++i)
            ReadComponent((*it)[i], object, scope, fmt::format("components[{}]", i));
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) Fail(object, "children", fmt::format("expected a list of objects, got {}", Excerpt(*it)));
        for (std::size_t i = 0; i < it->size(); ++i)
            ReadObject((*it)[i], object, scope, "Object", fmt::format("children[{}]", i));
    }
}

void ObjectReader::ReadProperties(const nlohmann::json& node, int object, const std::string& scope) {
    const std::string path = PathOf(object);
    if (auto it = node.find("id"); it != node.end()) RegisterId(*it, true, object, scope, object, "id");
    if (auto it = node.find("tag"); it != node.end())
        prototype_.objects[static_cast<std::size_t>(object)].tag = ReadAs<std::string>(*it, loader_, file_, path, "tag");
    if (auto it = node.find("layer"); it != node.end()) {
        const auto layer = ReadAs<std::int32_t>(*it, loader_, file_, path, "layer");
        if (layer < 0 || layer >= kLayerCount)
            Fail(object, "layer", fmt::format("a layer is a whole number from 0 to {}, got {}", kLayerCount - 1, layer));
        prototype_.objects[static_cast<std::size_t>(object)].layer = layer;
    }
    if (auto it = node.find("active"); it != node.end())
        prototype_.objects[static_cast<std::size_t>(object)].active = ReadAs<bool>(*it, loader_, file_, path, "active");
    if (auto it = node.find("transform"); it != node.end()) ReadTransform(*it, object);
}

void ObjectReader::ReadTransform(const nlohmann::json& node, int object) {
    if (!node.is_object())
        Fail(object, "transform", fmt::format("expected {{\"position\": ..., \"rotation\": ..., \"scale\": ...}}, got {}",
                                              Excerpt(node)));
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!Contains(kTransformKeys, it.key()))
            Fail(object, "transform." + it.key(),
                 fmt::format("unknown transform property; a transform has {}", KeyList(kTransformKeys)));
    const std::string path = PathOf(object);
    ObjectPrototype& target = prototype_.objects[static_cast<std::size_t>(object)];
    if (auto it = node.find("position"); it != node.end())
        target.position = ReadAs<Vec3>(*it, loader_, file_, path, "transform.position");
    if (auto it = node.find("rotation"); it != node.end())
        target.rotation = ReadAs<Quat>(*it, loader_, file_, path, "transform.rotation");
    if (auto it = node.find("scale"); it != node.end())
        target.scale = ReadAs<Vec3>(*it, loader_, file_, path, "transform.scale");
}

void ObjectReader::RegisterId(const nlohmann::json& id, bool isObject, int index, const std::string& scope, int object,
                              const std::string& field) {
    if (!id.is_string() || id.get_ref<const std::string&>().empty())
        Fail(object, field, fmt::format("an id is a non-empty string, got {}", Excerpt(id)));
    const std::string& text = id.get_ref<const std::string&>();
    if (text.find_first_of("/#") != std::string::npos) Fail(object, field, fmt::format("the id '{}' contains '/' or '#'", text));
    if (!prototype_.ids.emplace(scope + text, LocalEntry{isObject, index}).second)
        Fail(object, field, fmt::format("the id '{}' is used twice in this file", text));
}

void ObjectReader::ReadComponent(const nlohmann::json& node, int object, const std::string& scope,
                                 const std::string& where) {
    if (!node.is_object())
        Fail(object, where, fmt::format("expected a component {{\"kind\": ...}}, got {}", Excerpt(node)));
    auto kindValue = node.find("kind");
    if (kindValue == node.end() || !kindValue->is_string())
        Fail(object, where + ".kind", "a component needs its kind, e.g. {\"kind\": \"BoxCollider\"}");
    const std::string& kind = kindValue->get_ref<const std::string&>();
    const TypeDescription* type = loader_.Database().Types().Find(kind);
    if (!type) Fail(object, where + ".kind", fmt::format("unknown component kind '{}'", kind));
    if (type->Category() != TypeCategory::Component)
        Fail(object, where + ".kind", fmt::format("'{}' is not a component kind", kind));
    if (!type->CanCreate()) Fail(object, where + ".kind", fmt::format("{} is abstract and cannot be added to an object", kind));

    const int component = static_cast<int>(prototype_.components.size());
    prototype_.components.push_back({type, object, true, {}});
    prototype_.objects[static_cast<std::size_t>(object)].components.push_back(component);
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (key == "kind") continue;
        if (key == "id") {
            RegisterId(*it, false, component, scope, object, kind + ".id");
        } else if (key == "enabled") {
            prototype_.components[static_cast<std::size_t>(component)].enabled =
                ReadAs<bool>(*it, loader_, file_, PathOf(object), kind + ".enabled");
        } else if (const FieldDescription* field = type->FindField(key)) {
            AddValue(component, *field, *it, scope, kind + "." + key);
        } else {
            Fail(object, kind + "." + key,
                 fmt::format("{} has no field '{}' (its fields: {})", kind, key, type->FieldNames()));
        }
    }
}

void ObjectReader::ReadOverrides(const nlohmann::json& node, int root, const std::string& scope) {
    if (!node.is_object())
        Fail(root, "set", fmt::format("expected {{\"Kind.field\": value, ...}}, got {}", Excerpt(node)));
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const std::size_t dot = key.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == key.size())
            Fail(root, "set." + key, "name the field as \"Kind.field\" of a component on the included root");
        const std::string kind = key.substr(0, dot);
        const std::string name = key.substr(dot + 1);
        const int component = ComponentOfKind(prototype_, root, kind);
        if (component < 0) Fail(root, "set." + key, fmt::format("the included root has no {} component", kind));
        const TypeDescription& type = *prototype_.components[static_cast<std::size_t>(component)].type;
        const FieldDescription* field = type.FindField(name);
        if (!field) Fail(root, "set." + key, fmt::format("{} has no field '{}' (its fields: {})", type.Kind(), name, type.FieldNames()));
        AddValue(component, *field, *it, scope, key);
    }
}

void ObjectReader::AddValue(int component, const FieldDescription& field, nlohmann::json value,
                            const std::string& scope, std::string label) {
    auto& values = prototype_.components[static_cast<std::size_t>(component)].values;
    values.push_back({&field, std::move(value), scope, file_, std::move(label)});
    pending_.push_back({component, values.size() - 1});
}

void ObjectReader::ReadBoard(const nlohmann::json& node, int object, const std::string& scope,
                             const std::string& boardId) {
    if (!node.is_object())
        Fail(object, "board", fmt::format("expected {{\"legend\": ..., \"rows\": [...]}}, got {}", Excerpt(node)));
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!Contains(kBoardKeys, it.key()))
            Fail(object, "board." + it.key(), fmt::format("unknown board property; a board has {}", KeyList(kBoardKeys)));
    const std::string path = PathOf(object);

    const BoardLegend* legend = nullptr;
    BoardLegend inlineLegend;
    auto legendValue = node.find("legend");
    if (legendValue == node.end())
        Fail(object, "board.legend", "a board needs a legend: the path of a BoardLegend asset, or the legend itself");
    if (legendValue->is_string()) {
        PrototypeResolver resolver(nullptr, loader_, kNoScope);
        DecodeContext context(resolver, true, file_, path);
        DecodeContext::Segment segment(context, "board.legend");
        Asset& asset = context.LoadAsset(legendValue->get<std::string>());
        legend = dynamic_cast<const BoardLegend*>(&asset);
        if (!legend)
            Fail(object, "board.legend", fmt::format("'{}' is a {} asset, not a BoardLegend", legendValue->get<std::string>(),
                                                     loader_.Database().Types().KindOf(asset)));
    } else if (legendValue->is_object()) {
        ReadLegend(inlineLegend, *legendValue, loader_, file_, path, "board.legend.");
        legend = &inlineLegend;
    } else {
        Fail(object, "board.legend", fmt::format("expected the path of a BoardLegend or a legend, got {}", Excerpt(*legendValue)));
    }

    auto rowsValue = node.find("rows");
    if (rowsValue == node.end() || !rowsValue->is_array())
        Fail(object, "board.rows", "a board needs its rows: a list of strings, top row first");
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < rowsValue->size(); ++r) {
        const nlohmann::json& row = (*rowsValue)[r];
        if (!row.is_string()) Fail(object, fmt::format("board.rows[{}]", r), fmt::format("expected a string of cells, got {}", Excerpt(row)));
        rows.push_back(row.get<std::string>());
    }
    Vec2 origin(0.0f);
    if (auto it = node.find("origin"); it != node.end()) origin = ReadAs<Vec2>(*it, loader_, file_, path, "board.origin");

    BoardGrid grid;
    try {
        grid = ParseBoardRows(rows);
    } catch (const BoardSyntaxError& e) {
        Fail(object, e.Row() >= 0 ? fmt::format("board.rows[{}]", e.Row()) : std::string("board.rows"), e.what());
    }

    for (const BoardCell& cell : grid.cells) {
        if (cell.kind == BoardCellKind::Empty) continue;
        const std::string_view kindName = BoardCellKindName(cell.kind);
        const BoardLegend::Entry* entry = legend->For(cell.kind);
        if (!entry) Fail(object, "board.legend", fmt::format("the board has {} cells, but the legend has no '{}' entry", kindName, kindName));
        if (!entry->cellTemplate) Fail(object, "board.legend", fmt::format("the legend's '{}' template is gone", kindName));
        PrototypeResolver resolver(nullptr, loader_, kNoScope);
        DecodeContext context(resolver, true, file_, path);
        DecodeContext::Segment segment(context, fmt::format("board.legend.{}.template", kindName));
        const Template& cellTemplate = loader_.Include(entry->cellTemplate->AssetPath(), context);

        const int root = prototype_.Append(cellTemplate.GetPrototype(), object, scope + fmt::format("\x1f{}/", ++anonymousScopes_));
        ObjectPrototype& cube = prototype_.objects[static_cast<std::size_t>(root)];
        cube.name = fmt::format("{} ({},{})", entry->name.value_or(cube.name), cell.x, cell.y);
        cube.position = Vec3(origin.x + static_cast<float>(cell.x), origin.y + static_cast<float>(cell.y), cube.position.z);
        if (entry->tag) cube.tag = *entry->tag;
        prototype_.RefreshPaths(root);
        // The level's other objects reach the player's cube (the presenter's
        // "player") as "#<board id>/player".
        if (cell.kind == BoardCellKind::Player && !boardId.empty() &&
            !prototype_.ids.emplace(scope + boardId + "/player", LocalEntry{true, root}).second)
            Fail(object, "id", fmt::format("the id '{}/player' of the board's player cube is used twice in this file", boardId));
        if (!BoardCellHasNumber(cell.kind)) continue;
        const int component = ComponentOfKind(prototype_, root, entry->numberKind);
        const std::string label = entry->numberKind + "." + entry->numberField;
        if (component < 0)
            Fail(root, label, fmt::format("the {} template has no {} component on its root", kindName, entry->numberKind));
        const FieldDescription* field = prototype_.components[static_cast<std::size_t>(component)].type->FindField(entry->numberField);
        if (!field) Fail(root, label, fmt::format("{} has no field '{}'", entry->numberKind, entry->numberField));
        AddValue(component, *field, nlohmann::json(cell.number), scope, label);
    }
    prototype_.boards.push_back({path, origin, std::move(grid)});
    prototype_.boardObjects.push_back(object);
}

void ObjectReader::Validate() {
    for (const Pending& pending : pending_) {
        const ComponentPrototype& component = prototype_.components[static_cast<std::size_t>(pending.component)];
        const FieldValue& value = component.values[pending.value];
        PrototypeResolver resolver(&prototype_, loader_, value.scope);
        DecodeContext context(resolver, true, value.file, PathOf(component.object));
        DecodeContext::Segment segment(context, value.label);
        value.field->validate(JsonValue(&value.value), context);
    }
    pending_.clear();
}

void ReadLegend(BoardLegend& legend, const nlohmann::json& node, AssetLoader& loader, const std::string& file,
                const std::string& objectPath, const std::string& fieldPrefix) {
    const auto fail = [&](const std::string& field, const std::string& problem) {
        throw AssetError(file, objectPath, fieldPrefix + field, problem);
    };
    if (!node.is_object()) fail("", fmt::format("expected a legend object, got {}", Excerpt(node)));
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (key == "kind" && fieldPrefix.empty()) continue;
        const auto kind = LegendKind(key);
        if (!kind) fail(key, "unknown board cell kind; a legend has wall, player, adder, multiplier and divider");
        const nlohmann::json& value = *it;
        if (!value.is_object()) fail(key, fmt::format("expected {{\"template\": ..., ...}}, got {}", Excerpt(value)));
        for (auto member = value.begin(); member != value.end(); ++member)
            if (!Contains(kLegendEntryKeys, member.key()))
                fail(key + "." + member.key(),
                     fmt::format("unknown legend entry property; an entry has {}", KeyList(kLegendEntryKeys)));
        BoardLegend::Entry entry;
        auto templatePath = value.find("template");
        if (templatePath == value.end() || !templatePath->is_string())
            fail(key + ".template", "a legend entry needs the path of its object template");
        PrototypeResolver resolver(nullptr, loader, kNoScope);
        DecodeContext context(resolver, true, file, objectPath);
        DecodeContext::Segment segment(context, fieldPrefix + key + ".template");
        const Template& cellTemplate = loader.Include(templatePath->get<std::string>(), context);
        entry.cellTemplate = Ref<Template>(const_cast<Template*>(&cellTemplate));

        auto number = value.find("number");
        if (!BoardCellHasNumber(*kind) && number != value.end())
            fail(key + ".number", fmt::format("a {} cell has no number", key));
        if (BoardCellHasNumber(*kind)) {
            if (number == value.end() || !number->is_string())
                fail(key + ".number", "name the field that receives the cell's number, e.g. \"NumberHolder.number\"");
            const std::string& text = number->get_ref<const std::string&>();
            const std::size_t dot = text.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
                fail(key + ".number", fmt::format("'{}' is not \"Kind.field\"", text));
            entry.numberKind = text.substr(0, dot);
            entry.numberField = text.substr(dot + 1);
            const Prototype& prototype = cellTemplate.GetPrototype();
            const int component = ComponentOfKind(prototype, 0, entry.numberKind);  // on the root
            if (component < 0)
                fail(key + ".number", fmt::format("the root of '{}' has no {} component", cellTemplate.AssetPath(), entry.numberKind));
            const TypeDescription* holder = prototype.components[static_cast<std::size_t>(component)].type;
            if (!holder->FindField(entry.numberField))
                fail(key + ".number", fmt::format("{} has no field '{}' (its fields: {})", holder->Kind(), entry.numberField,
                                                  holder->FieldNames()));
        }
        if (auto tag = value.find("tag"); tag != value.end())
            entry.tag = ReadAs<std::string>(*tag, loader, file, objectPath, fieldPrefix + key + ".tag");
        if (auto name = value.find("name"); name != value.end())
            entry.name = ReadAs<std::string>(*name, loader, file, objectPath, fieldPrefix + key + ".name");
        legend.Set(*kind, std::move(entry));
    }
}

}  // namespace host::detail
