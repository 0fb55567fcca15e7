// Entity collection, checking and encoding. Built-in class definitions are
// added for the classes the convenience statements make (PlayerStart, light,
// DoorModel, ElevatorModel) and for FogLight, unless the description defines
// them itself.
#include "EntityData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "ByteWriter.h"

namespace LevelWriter {

namespace {

// Field types that need no class definition. They are compared without regard to case.
const char* const BUILTIN_TYPES[] = {"int", "float", "color", "point", "string", "ptr", "model"};

// A class the writer can add by itself. Each field pairs a name with a type. A type not in
// BUILTIN_TYPES names another class: for example, LinkedDoor must refer to a DoorModel entity.
struct BuiltinClass {
    const char* name;
    std::vector<KeyValue> fields;
};

const std::vector<BuiltinClass>& BuiltinClasses()
{
    // A function-local static, built once on the first call and shared afterwards.
    static const std::vector<BuiltinClass> classes = {
        {"PlayerStart",
         {{"Origin", "point"}, {"Reserved", "int"}, {"Heading", "float"}, {"Version1011", "int"}}},
        {"light", {{"Origin", "point"}, {"Color", "color"}, {"Radius", "float"}}},
        // The engine makes a fog volume of every FogLight from these four fields.
        {"FogLight",
         {{"Origin", "point"}, {"Color", "color"}, {"Volume", "float"}, {"Radius", "float"}}},
        {"DoorModel",
         {{"Origin", "point"},
          {"NaloName", "string"},
          {"GroupName", "string"},
          {"Model", "model"},
          {"DoorType", "int"},
          {"StartOpen", "int"},
          {"OpenOnTouch", "int"},
          {"CloseDelay", "float"},
          {"OpenDistance", "float"},
          {"KeyName", "string"},
          {"Secret", "int"},
          {"Enabled", "int"},
          {"Locked", "int"},
          {"Debug", "int"},
          {"DoorBeforeOpenCommand", "string"},
          {"DoorAfterOpenCommand", "string"},
          {"DoorBeforeCloseCommand", "string"},
          {"DoorAfterCloseCommand", "string"},
          {"DoorIsLockedCommand", "string"},
          {"Reserved", "int"},
          {"ShowMessages", "int"},
          {"LinkedDoor", "DoorModel"}}},
        {"ElevatorModel",
         {{"Origin", "point"},
          {"NaloName", "string"},
          {"GroupName", "string"},
          {"DoorAtBegin", "DoorModel"},
          {"DoorAtEnd", "DoorModel"},
          {"Model", "model"},
          {"ElevatorType", "int"},
          {"StartAtEnd", "int"},
          {"WaitSeconds", "float"}}},
        {"ButtonModel",
         {{"Origin", "point"},
          {"NaloName", "string"},
          {"GroupName", "string"},
          {"Model", "model"},
          {"ButtonType", "int"},
          {"StartOn", "int"},
          {"Enabled", "int"},
          {"SwitchOnHit", "int"},
          {"SwitchOnTouch", "int"},
          {"SwitchDistance", "float"},
          {"MaxSwitchTimes", "int"},
          {"Reserved1", "int"},
          {"Reserved2", "int"},
          {"Reserved3", "int"},
          {"Reserved4", "int"},
          {"Reserved5", "int"},
          {"Secret", "int"}}},
        {"ModelController",
         {{"Origin", "point"},
          {"NaloName", "string"},
          {"GroupName", "string"},
          {"Model", "model"},
          {"Enabled", "int"},
          {"PlayerCanBlock", "int"},
          {"RepeatMode", "int"},
          {"InitialPosition", "float"},
          {"Debug", "int"},
          {"Reserved1", "int"},
          {"OnTouchCommand", "string"},
          {"Reserved2", "int"},
          {"CrushDamagePerSecond", "float"}}},
        {"Trigger",
         {{"Origin", "point"},
          {"NaloName", "string"},
          {"GroupName", "string"},
          {"Reserved", "int"},
          {"Model", "model"},
          {"PushVelocity", "point"},
          {"SubLevel", "string"},
          {"CommandOnEnter", "string"},
          {"CommandOnLeave", "string"},
          {"MaxTriggerTimes", "int"},
          {"MinTriggerTimes", "int"},
          {"Enabled", "int"},
          {"Secret", "int"},
          {"Debug", "int"},
          {"DamagePerSecond", "float"}}},
    };
    return classes;
}

// Compares byte by byte with std::tolower. Each char is cast to unsigned char first, because
// tolower must not get negative values.
bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsBuiltinType(const std::string& t)
{
    for (const char* b : BUILTIN_TYPES)
        if (SameNoCase(t, b))
            return true;
    return false;
}

std::string FormatFloat(float v)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string FormatVec(const Vec3& v)
{
    return FormatFloat(v.x) + " " + FormatFloat(v.y) + " " + FormatFloat(v.z);
}

// Numbers the way the loader reads them: %d for int, %lf for floats.
bool IsInt(const std::string& s)
{
    // Blanks are skipped by hand, so that a string of blanks alone leaves p at the end and fails
    // the end != p test. Trailing characters, blanks included, fail the *end check. The range
    // check matters where long is wider than 32 bits.
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    return end != p && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX;
}

bool AreFloats(const std::string& s, int count)
{
    const char* p = s.c_str();
    // Each strtod call skips the blanks before its number, so "1 2 3" passes for three floats. "1
    // 2" fails because the third parse consumes nothing. Infinities and NaN are rejected.
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v))
            return false;
        p = end;
    }
    // Trailing blanks after the last number are allowed, but nothing else is.
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

void SetPair(std::vector<KeyValue>& pairs, const std::string& key, const std::string& value)
{
    // Matches keys with exact case, unlike FindValue. A key differing only in case is therefore
    // appended, and the field check below then reports it as given twice.
    for (KeyValue& kv : pairs)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    pairs.emplace_back(key, value);
}

const std::string* FindValue(const EntityRecord& e, const std::string& key)
{
    // Returns the first key matching without regard to case, as a pointer into e.pairs that stays
    // valid while e is unchanged.
    for (const KeyValue& kv : e.pairs)
        if (SameNoCase(kv.first, key))
            return &kv.second;
    return nullptr;
}

} // namespace

bool CollectEntities(const Description& d, std::vector<EntityRecord>& out, std::string& error)
{
    out.clear();
    std::vector<EntityRecord> entities;

    // Model holders, then the door and elevator entities, then the rest in order.
    for (size_t i = 0; i < d.models.size(); ++i) {
        // One BspModel holder per model, numbered "*1" to "*n". The door and trigger entities
        // below point at the holder by its %Name% (name + "_model").
        const ModelDesc& m = d.models[i];
        entities.push_back({{{"classname", "BspModel"},
                             {"%Name%", m.name + "_model"},
                             {"Model", "*" + std::to_string(i + 1)}}});
    }
    for (const ModelDesc& m : d.models) {
        // Plain and liquid models get only a holder, with no behaviour entity.
        if (m.kind == ModelKind::Plain || m.kind == ModelKind::Liquid)
            continue;
        Vec3 pivot;
        for (int a = 0; a < 3; ++a)
            pivot[a] = (m.box.min[a] + m.box.max[a]) * 0.5f;
        EntityRecord e;
        // Door kinds are always DoorModel. Otherwise an explicit entityClass wins, then Trigger
        // for trigger kinds, and every remaining kind becomes ElevatorModel.
        const std::string className = m.kind == ModelKind::Door        ? "DoorModel"
                                      : !m.entityClass.empty()          ? m.entityClass
                                      : m.kind == ModelKind::Trigger    ? "Trigger"
                                                                        : "ElevatorModel";
        e.pairs = {{"classname", className},
                   {"%Name%", m.name},
                   {"Origin", FormatVec(pivot)},
                   {"NaloName", m.name},
                   {"Model", m.name + "_model"}};
        if (m.kind == ModelKind::Door || m.kind == ModelKind::Trigger)
            e.pairs.emplace_back("Enabled", "1");
        if (m.kind == ModelKind::Trigger && m.entityClass.empty())
            e.pairs.emplace_back("MinTriggerTimes", "-1");
        // The model's own pairs override the defaults above or add new keys.
        for (const KeyValue& kv : m.pairs)
            SetPair(e.pairs, kv.first, kv.second);
        entities.push_back(std::move(e));
    }
    for (const EntityDesc& ed : d.entities) {
        EntityRecord e;
        // Every entity's first pair is classname. Later code reads pairs[0].second as the class
        // and starts its field checks at index 1.
        e.pairs.emplace_back("classname", ed.className);
        for (const KeyValue& kv : ed.pairs)
            e.pairs.push_back(kv);
        entities.push_back(std::move(e));
    }

    // Class definitions: the description's own, then built-ins that are used.
    std::vector<ClassDesc> classes = d.classes;
    // Returns a pointer into classes. Since addBuiltin appends to classes, the pointer is used at
    // once and never kept across an addBuiltin call.
    auto findClass = [&](const std::string& name) -> const ClassDesc* {
        for (const ClassDesc& c : classes)
            if (SameNoCase(c.name, name))
                return &c;
        return nullptr;
    };
    // Pairwise check of the description's own classes, done before any built-in is added.
    for (size_t i = 0; i < classes.size(); ++i)
        for (size_t j = i + 1; j < classes.size(); ++j)
            if (SameNoCase(classes[i].name, classes[j].name)) {
                error = "classes '" + classes[i].name + "' and '" + classes[j].name +
                        "' differ only in case";
                return false;
            }
    // Does nothing when a class of that name already exists, so a description's own definition
    // takes the place of the built-in. An unknown name adds nothing.
    auto addBuiltin = [&](const std::string& name) {
        if (findClass(name))
            return;
        for (const BuiltinClass& b : BuiltinClasses())
            if (SameNoCase(b.name, name))
                classes.push_back({b.name, b.fields});
    };
    for (const EntityRecord& e : entities)
        addBuiltin(e.pairs[0].second);
    // Class-typed fields may name further built-in classes.
    for (size_t i = 0; i < classes.size(); ++i)
        for (size_t f = 0; f < classes[i].fields.size(); ++f) {
            // Copied by value, since addBuiltin may reallocate classes and leave a reference
            // dangling.
            std::string type = classes[i].fields[f].second;
            if (!IsBuiltinType(type))
                addBuiltin(type);
        }
    for (const ClassDesc& c : classes) {
        if (IsBuiltinType(c.name)) {
            error = "class name '" + c.name + "' is a built-in type";
            return false;
        }
        for (const KeyValue& f : c.fields)
            if (!IsBuiltinType(f.second) && !findClass(f.second)) {
                error = "class '" + c.name + "': field '" + f.first + "' has unknown type '" +
                        f.second + "'";
                return false;
            }
    }

    // Names must be unique, so that references are not ambiguous.
    std::map<std::string, const EntityRecord*> byName;
    // Names are compared in lower case. Entities without %Name% are skipped. The stored pointers
    // stay valid because entities is not changed until the final move.
    for (const EntityRecord& e : entities) {
        if (const std::string* name = FindValue(e, "%Name%")) {
            std::string key;
            for (char c : *name)
                key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            if (name->empty() || !byName.emplace(key, &e).second) {
                error = "entity name '" + *name + "' is empty or used twice";
                return false;
            }
        }
    }
    auto findEntity = [&](const std::string& name) -> const EntityRecord* {
        std::string key;
        for (char c : name)
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        auto it = byName.find(key);
        return it == byName.end() ? nullptr : it->second;
    };

    // The holders use "*1" to "*n", and 0 is also accepted, so valid numbers are 0 to
    // models.size().
    const int modelCount = static_cast<int>(d.models.size()) + 1;
    for (const EntityRecord& e : entities) {
        const std::string& className = e.pairs[0].second;
        // A lift works only between its two station doors.
        if (SameNoCase(className, "ElevatorModel") &&
            (!FindValue(e, "DoorAtBegin") || !FindValue(e, "DoorAtEnd"))) {
            error = "an ElevatorModel entity needs DoorAtBegin and DoorAtEnd (its station doors)";
            return false;
        }
        // Entities whose class has no definition get only the empty-key check; their pairs are not
        // type-checked.
        const ClassDesc* cls = findClass(className);
        std::map<std::string, int> seen;
        for (size_t p = 1; p < e.pairs.size(); ++p) {
            const KeyValue& kv = e.pairs[p];
            if (kv.first.empty()) {
                error = "entity of class '" + className + "' has an empty key";
                return false;
            }
            // Keys starting with % are internal names, not class fields.
            if (!cls || kv.first[0] == '%')
                continue;
            const KeyValue* field = nullptr;
            // Field names match without regard to case, and the last matching field wins.
            for (const KeyValue& f : cls->fields)
                if (SameNoCase(f.first, kv.first))
                    field = &f;
            const std::string where = "entity of class '" + className + "', key '" + kv.first + "'";
            if (!field) {
                error = where + ": the class has no such field";
                return false;
            }
            // Counted under the field's declared name, so "origin" and "Origin" together count as
            // the same field given twice.
            if (seen[field->first]++) {
                error = where + ": given twice";
                return false;
            }
            const std::string& type = field->second;
            bool ok = true;
            if (SameNoCase(type, "int"))
                ok = IsInt(kv.second);
            else if (SameNoCase(type, "float"))
                ok = AreFloats(kv.second, 1);
            else if (SameNoCase(type, "color") || SameNoCase(type, "point"))
                ok = AreFloats(kv.second, 3);
            else if (SameNoCase(type, "model")) {
                // The value names an entity whose Model key, like "*3", gives a model number. The
                // star is dropped and 3 must lie in 0 to modelCount-1.
                const EntityRecord* target = findEntity(kv.second);
                const std::string* number = target ? FindValue(*target, "Model") : nullptr;
                if (!number) {
                    error = where + ": no entity named '" + kv.second + "' with a Model key";
                    return false;
                }
                std::string digits = (!number->empty() && (*number)[0] == '*') ? number->substr(1)
                                                                                 : *number;
                ok = IsInt(digits) && std::atoi(digits.c_str()) >= 0 &&
                     std::atoi(digits.c_str()) < modelCount;
            } else if (!IsBuiltinType(type)) {
                // For a class-typed field, the named entity must exist and its class must match
                // the type without regard to case.
                const EntityRecord* target = findEntity(kv.second);
                if (!target || !SameNoCase(target->pairs[0].second, type)) {
                    error = where + ": no entity of class '" + type + "' named '" + kv.second + "'";
                    return false;
                }
            }
            if (!ok) {
                error = where + ": '" + kv.second + "' is not a valid " + type;
                return false;
            }
        }
    }

    // The output starts with one %typedef% record per class, then the entities in collection
    // order.
    for (const ClassDesc& c : classes) {
        EntityRecord t;
        t.pairs = {{"classname", "%typedef%"}, {"%typename%", c.name}};
        for (const KeyValue& f : c.fields) {
            t.pairs.push_back(f);
            // The loader passes over the pair after each field.
            t.pairs.emplace_back("%defaultvalue%", "");
        }
        out.push_back(std::move(t));
    }
    for (EntityRecord& e : entities)
        out.push_back(std::move(e));
    return true;
}

// Layout: entity count, then for each entity its pair count, then each key and value as a length
// that includes a trailing zero, followed by the bytes and that zero. The key "Model" takes 4 + 6
// = 10 bytes.
std::vector<uint8_t> EncodeEntities(const std::vector<EntityRecord>& entities)
{
    ByteWriter w;
    w.I32(static_cast<int32_t>(entities.size()));
    for (const EntityRecord& e : entities) {
        w.I32(static_cast<int32_t>(e.pairs.size()));
        for (const KeyValue& kv : e.pairs) {
            w.I32(static_cast<int32_t>(kv.first.size() + 1));
            w.Text(kv.first);
            w.U8(0);
            w.I32(static_cast<int32_t>(kv.second.size() + 1));
            w.Text(kv.second);
            w.U8(0);
        }
    }
    return std::move(w.Data());
}

} // namespace LevelWriter
