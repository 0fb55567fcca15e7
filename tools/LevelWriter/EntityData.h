// The entity-data chunk of a world file: class definitions ("%typedef%"
// entities) followed by the level's entities, as key/value text pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelDescription.h"

namespace LevelWriter {

struct EntityRecord {
    std::vector<KeyValue> pairs; // "classname" first
};

// Collects the entities the description makes, class definitions first, and
// checks them the way a loader builds records: every field key of a defined
// class exists, values parse as their field type, "model" and class fields
// name existing entities. Model i of the description is BSP model i + 1.
bool CollectEntities(const Description& d, std::vector<EntityRecord>& out, std::string& error);

// int32 entity count; per entity int32 pair count; per pair int32 length,
// key with its zero, int32 length, value with its zero.
std::vector<uint8_t> EncodeEntities(const std::vector<EntityRecord>& entities);

} // namespace LevelWriter
