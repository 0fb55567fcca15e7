// The level description: a small line-based text format that names the rooms,
// moving models, lights, textures and entities of a world to be written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace LevelWriter {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

struct Box {
    Vec3 min, max;
};

using KeyValue = std::pair<std::string, std::string>;

struct TextureDesc {
    std::string name;
    bool fromBmp = false;
    std::array<uint8_t, 3> colorA{}, colorB{}; // checker colours
    std::string bmpPath;                       // resolved against the description's folder
};

// A box of empty space carved out of the solid world.
struct RoomDesc {
    Box box;
    int texture = -1; // index into Description::textures; -1: the first texture
};

enum class ModelKind { Door, Elevator, Plain, Trigger, Liquid };

// A solid box that is its own BSP model and moves by `move` over `seconds`.
// A trigger's box is not solid: contents queries find it, nothing collides
// with it, and it does not move. A liquid's box is the same with contents
// of its own (water, ooze, ...) and makes no entity but its model's.
struct ModelDesc {
    ModelKind kind = ModelKind::Plain;
    int32_t contents = 0; // a liquid's leaf contents
    std::string name;
    Box box;
    Vec3 move;
    float seconds = 1;
    int texture = -1;
    std::vector<KeyValue> pairs; // extra entity pairs (doors and elevators)
    // A non-blocking volume's entity class; empty: "Trigger".
    std::string entityClass;
};

struct LightDesc {
    Vec3 position;
    Vec3 color; // 0..255
    float radius = 0;
};

struct EntityDesc {
    std::string className;
    std::vector<KeyValue> pairs; // without "classname"
};

// An entity class definition: field name and type name, in record order.
struct ClassDesc {
    std::string name;
    std::vector<KeyValue> fields;
};

struct Description {
    std::vector<TextureDesc> textures;
    std::vector<RoomDesc> rooms;
    std::vector<ModelDesc> models;
    std::vector<LightDesc> lights;
    std::vector<EntityDesc> entities; // entity, start and light lines, in order
    std::vector<ClassDesc> classes;
    Vec3 ambient{32, 32, 32};
    bool shadows = true;
};

// Limits of the description (the format's own limits are checked when building).
constexpr float MAX_COORDINATE = 32768.0f;
constexpr size_t MAX_TEXTURE_NAME = 31;

// Parses a description. Relative bitmap paths are taken from baseDir.
// Returns false with "line N: reason" in error.
bool ParseDescription(std::string_view text, const std::string& baseDir, Description& out,
                      std::string& error);

// The description format, as printed by the command's --help.
const char* DescriptionHelp();

} // namespace LevelWriter
