// Parser of the level description text.
#include "LevelDescription.h"

#include "ToolArgs/ToolArgs.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace LevelWriter {

namespace {

// Returned as is by DescriptionHelp. The statements it lists are the ones Parser::Line dispatches
// on, and its defaults (ambient 32 32 32, shadows on) are those Description starts with.
const char HELP[] =
    "Level description: one statement per line; '#' starts a comment; words are\n"
    "separated by blanks; \"double quotes\" keep blanks inside a word (also in\n"
    "key=\"a b c\"). Coordinates are world units, y points up. Boxes are given\n"
    "as two corners x0 y0 z0 x1 y1 z1 (any order).\n"
    "\n"
    "  texture NAME checker R G B R G B   64x64 checker of two colours\n"
    "  texture NAME bmp FILE              8- or 24-bit uncompressed BMP, sides a\n"
    "                                     power of two from 8 to 256\n"
    "  ambient R G B                      light every lightmap starts from (32 32 32)\n"
    "  shadows on|off                     lights cast shadows (on)\n"
    "  room BOX [TEXTURE]                 a box of empty space (also: corridor);\n"
    "                                     the world outside all rooms is solid\n"
    "  door NAME BOX DX DY DZ SECONDS [TEXTURE] [KEY=VALUE...]\n"
    "                                     a solid box model that opens by moving\n"
    "                                     DX DY DZ in SECONDS; it separates two\n"
    "                                     areas; makes a \"DoorModel\" entity\n"
    "  elevator NAME BOX DX DY DZ SECONDS [TEXTURE] [KEY=VALUE...]\n"
    "                                     the same for a lift platform; makes an\n"
    "                                     \"ElevatorModel\" entity\n"
    "  trigger NAME BOX [KEY=VALUE...]    a box model that does not block (leaf\n"
    "                                     contents 4) and does not move; makes a\n"
    "                                     \"Trigger\" entity\n"
    "  volume CLASS NAME BOX [KEY=VALUE...]\n"
    "                                     the same box that makes an entity of\n"
    "                                     CLASS (Origin, NaloName, Model, Enabled 1)\n"
    "  liquid NAME BOX CONTENTS           the same box with leaf contents CONTENTS\n"
    "                                     (65536 water, 131072 ooze), no entity\n"
    "  model NAME BOX DX DY DZ SECONDS [TEXTURE]\n"
    "                                     a moving model without entity\n"
    "  light X Y Z R G B RADIUS           point light for the lightmaps; makes a\n"
    "                                     \"light\" entity (at most 10000 lights)\n"
    "  start X Y Z [HEADING]              makes the \"PlayerStart\" entity\n"
    "  class NAME FIELD:TYPE...           an entity class definition; TYPE is int,\n"
    "                                     float, color, point, string, model, ptr\n"
    "                                     or a class name\n"
    "  entity CLASS KEY=VALUE...          any entity; %Name% names it\n"
    "\n"
    "Every model NAME also gets an entity with \"%Name%\" NAME_model and \"Model\"\n"
    "*N, which \"model\" fields name (a door's Model field is set to it).\n"
    "Classes PlayerStart, light, DoorModel, ElevatorModel, ButtonModel,\n"
    "ModelController, Trigger and FogLight (Origin point, Color color, Volume\n"
    "float, Radius float) are defined automatically when used and not defined by\n"
    "a class line.\n";

// Holds the words of one line. ParseDescription reuses a single instance for every line, so
// Tokenize clears it first.
struct Tokens {
    std::vector<std::string> words;
};

// Splits a line at spaces, tabs and carriage returns, and stops at a '#' outside quotes. A quoted
// run is joined into the current word without its quotes, so a"b c"d gives the one word "ab cd". A
// '#' inside quotes is kept, because the quote scan jumps over it. Returns false with a reason on
// an unclosed quote or another byte below 32.
bool Tokenize(std::string_view line, Tokens& out, std::string& why)
{
    out.words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '#')
            break;
        // Skipping '\r' here lets files with CRLF line ends parse like LF files.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        std::string word;
        while (i < line.size()) {
            c = line[i];
            // A '#' right after a word ends that word, and the outer loop then meets it again and
            // ends the line.
            if (c == ' ' || c == '\t' || c == '\r' || c == '#')
                break;
            if (c == '"') {
                // The text between the quotes is appended as it is. Scanning then continues after
                // the closing quote, inside the same word.
                size_t end = line.find('"', i + 1);
                if (end == std::string_view::npos) {
                    why = "unterminated quote";
                    return false;
                }
                word.append(line.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            // Tab and '\r' were handled above, so this rejects the other bytes below 32 outside
            // quotes.
            if (static_cast<unsigned char>(c) < 32) {
                why = "control character";
                return false;
            }
            word.push_back(c);
            ++i;
        }
        // A word written only as "" is pushed as an empty string. Handlers that need a non-empty
        // word check for it themselves.
        out.words.push_back(std::move(word));
    }
    return true;
}

// Anything ToolArgs::ParseNumber accepts with a magnitude above 1e9 is rejected before it is
// narrowed to float.
bool ParseFloat(const std::string& s, float& out)
{
    double v = 0;
    if (!ToolArgs::ParseNumber(s, v) || std::fabs(v) > 1e9)
        return false;
    out = static_cast<float>(v);
    return true;
}

// Bounded by MAX_COORDINATE: "-32768" passes, "40000" fails.
bool ParseCoordinate(const std::string& s, float& out)
{
    return ParseFloat(s, out) && std::fabs(out) <= MAX_COORDINATE;
}

// Only whole numbers from 0 to 255 pass, so "12.5" and "256" fail. The float holds these integers
// exactly, so the cast gives the typed value.
bool ParseByte(const std::string& s, uint8_t& out)
{
    float f;
    if (!ParseFloat(s, f) || f < 0 || f > 255 || f != std::floor(f))
        return false;
    out = static_cast<uint8_t>(f);
    return true;
}

// A whole number from 0 to 2^30.
bool ParseCount(const std::string& s, int32_t& out)
{
    // 1073741824 is 2^30, which fits in int32_t, so the cast keeps the value. Fractions and
    // negative values are rejected.
    double v = 0;
    if (!ToolArgs::ParseNumber(s, v) || v < 0 || v > 1073741824.0 || v != std::floor(v))
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Accepts 1 to 63 letters, digits, '_', '-' or '.'. The unsigned char cast keeps std::isalnum away
// from negative values for bytes above 127.
bool ValidName(const std::string& s)
{
    if (s.empty() || s.size() > 63)
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

// Appends each statement's result to the Description it holds by reference. Texture references and
// duplicate checks see only earlier lines, so a texture must be defined before the lines that use
// it.
class Parser {
public:
    // The Description must outlive the parser, since only a reference to it is kept.
    Parser(const std::string& baseDir, Description& out) : m_BaseDir(baseDir), m_Out(out) {}

    // Requires w to be non-empty; ParseDescription skips lines without words. Every handler sets
    // why when it returns false.
    bool Line(const std::vector<std::string>& w, std::string& why)
    {
        const std::string& cmd = w[0];
        if (cmd == "texture")
            return Texture(w, why);
        if (cmd == "ambient")
            return Ambient(w, why);
        if (cmd == "shadows")
            return Shadows(w, why);
        if (cmd == "room" || cmd == "corridor")
            return Room(w, why);
        if (cmd == "door")
            return Model(w, ModelKind::Door, why);
        if (cmd == "elevator")
            return Model(w, ModelKind::Elevator, why);
        if (cmd == "model")
            return Model(w, ModelKind::Plain, why);
        if (cmd == "trigger")
            return Trigger(w, why);
        if (cmd == "volume")
            return Volume(w, why);
        if (cmd == "liquid")
            return Liquid(w, why);
        if (cmd == "light")
            return Light(w, why);
        if (cmd == "start")
            return Start(w, why);
        if (cmd == "class")
            return Class(w, why);
        if (cmd == "entity")
            return Entity(w, why);
        why = "unknown statement '" + cmd + "'";
        return false;
    }

private:
    bool Texture(const std::vector<std::string>& w, std::string& why)
    {
        if (w.size() < 3) {
            why = "texture needs a name and a kind";
            return false;
        }
        TextureDesc t;
        t.name = w[1];
        // MAX_TEXTURE_NAME is 31, matching the message.
        if (t.name.empty() || t.name.size() > MAX_TEXTURE_NAME) {
            why = "texture name must have 1 to 31 characters";
            return false;
        }
        // Duplicates are found case-insensitively: "Stone" after "stone" is rejected.
        if (FindTexture(t.name) >= 0) {
            why = "texture '" + t.name + "' defined twice";
            return false;
        }
        // "texture N checker r g b r g b" is 9 words. colorA comes from w[3..5] and colorB from
        // w[6..8].
        if (w[2] == "checker") {
            if (w.size() != 9) {
                why = "checker needs six colour components";
                return false;
            }
            for (int i = 0; i < 3; ++i)
                if (!ParseByte(w[3 + i], t.colorA[i]) || !ParseByte(w[6 + i], t.colorB[i])) {
                    why = "colour components must be whole numbers 0..255";
                    return false;
                }
        } else if (w[2] == "bmp") {
            if (w.size() != 4) {
                why = "bmp needs one file name";
                return false;
            }
            t.fromBmp = true;
            // A path starting with '/' is used unchanged. Otherwise it is joined to the base
            // folder: baseDir "levels" and "wall.bmp" give "levels/wall.bmp". An empty baseDir
            // leaves the name as written.
            t.bmpPath = (w[3].front() == '/' || m_BaseDir.empty()) ? w[3] : m_BaseDir + "/" + w[3];
        } else {
            why = "texture kind must be checker or bmp";
            return false;
        }
        // The position in textures is the index TextureRef later hands to rooms and models.
        m_Out.textures.push_back(std::move(t));
        return true;
    }

    bool Ambient(const std::vector<std::string>& w, std::string& why)
    {
        // The word count is checked first, so Color can read w[1..3].
        if (w.size() != 4 || !Color(w, 1, m_Out.ambient)) {
            why = "ambient needs R G B from 0 to 255";
            return false;
        }
        return true;
    }

    bool Shadows(const std::vector<std::string>& w, std::string& why)
    {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
            why = "shadows needs on or off";
            return false;
        }
        m_Out.shadows = w[1] == "on";
        return true;
    }

    bool Room(const std::vector<std::string>& w, std::string& why)
    {
        RoomDesc r;
        // BoxAt writes its own reason. Only the word-count failure needs the generic one, and why
        // starts empty for each line.
        if (w.size() < 7 || w.size() > 8 || !BoxAt(w, 1, r.box, why)) {
            if (why.empty())
                why = "room needs a box and an optional texture";
            return false;
        }
        // Without a texture word, the field stays -1, which RoomDesc takes as the first texture.
        if (w.size() == 8 && !TextureRef(w[7], r.texture, why))
            return false;
        m_Out.rooms.push_back(r);
        return true;
    }

    // Word layout: 0 command, 1 name, 2..7 box, 8..10 move, 11 seconds, 12 optional texture, then
    // KEY=VALUE pairs. Trigger, Volume and Liquid build word lists in this layout and come through
    // here too.
    bool Model(const std::vector<std::string>& w, ModelKind kind, std::string& why)
    {
        ModelDesc m;
        m.kind = kind;
        // Twelve words is the layout up to the seconds, with no texture and no pairs.
        if (w.size() < 12) {
            why = w[0] + " needs a name, a box, a move and its time in seconds";
            return false;
        }
        m.name = w[1];
        if (!ValidName(m.name)) {
            why = "model name must be 1 to 63 letters, digits, '_', '-' or '.'";
            return false;
        }
        // Names are compared case-sensitively across every kind, so a trigger and a door cannot
        // share a name.
        for (const ModelDesc& other : m_Out.models)
            if (other.name == m.name) {
                why = "model '" + m.name + "' defined twice";
                return false;
            }
        if (!BoxAt(w, 2, m.box, why))
            return false;
        for (int i = 0; i < 3; ++i)
            if (!ParseCoordinate(w[8 + i], m.move[i])) {
                why = "bad move";
                return false;
            }
        // The time must lie in (0.001, 3600]: "0.001" is rejected, "0.002" accepted.
        if (!ParseFloat(w[11], m.seconds) || m.seconds <= 0.001f || m.seconds > 3600) {
            why = "time must be a number of seconds above 0.001 and at most 3600";
            return false;
        }
        size_t i = 12;
        // Only the word right after the seconds may be a texture, and only if it has no '='. In
        // "door d 0 0 0 8 64 8 0 64 0 2 wood speed=1", "wood" is the texture and "speed=1" a pair.
        // Any later word without '=' fails in Pair.
        if (i < w.size() && w[i].find('=') == std::string::npos) {
            if (!TextureRef(w[i], m.texture, why))
                return false;
            ++i;
        }
        for (; i < w.size(); ++i) {
            // A plain model may have a texture but no pairs.
            if (kind == ModelKind::Plain) {
                why = "a plain model takes no entity pairs";
                return false;
            }
            KeyValue kv;
            if (!Pair(w[i], kv, why))
                return false;
            m.pairs.push_back(std::move(kv));
        }
        m_Out.models.push_back(std::move(m));
        return true;
    }

    // A trigger is a model that stays put: the model statement's form without
    // the move, its time and the texture.
    bool Trigger(const std::vector<std::string>& w, std::string& why)
    {
        // Eight words are "trigger", the name and the six box corners.
        if (w.size() < 8) {
            why = "trigger needs a name and a box";
            return false;
        }
        // A zero move and a 1-second time are inserted after the box, so Model's checks pass for a
        // box that never moves.
        std::vector<std::string> asModel(w.begin(), w.begin() + 8);
        asModel.insert(asModel.end(), {"0", "0", "0", "1"});
        for (size_t i = 8; i < w.size(); ++i) {
            // Every extra word must hold '='. Because of this, the word at position 12 can never
            // be taken as a texture, so a trigger never gets one.
            if (w[i].find('=') == std::string::npos) {
                why = "a trigger takes only entity pairs after its box";
                return false;
            }
            asModel.push_back(w[i]);
        }
        return Model(asModel, ModelKind::Trigger, why);
    }

    // A trigger's box whose entity is of any class.
    bool Volume(const std::vector<std::string>& w, std::string& why)
    {
        // Nine words are "volume", the class, the name and the six box corners.
        if (w.size() < 9) {
            why = "volume needs a class, a name and a box";
            return false;
        }
        if (!ValidName(w[1])) {
            why = "volume class must be 1 to 63 letters, digits, '_', '-' or '.'";
            return false;
        }
        // Dropping the first word and overwriting the class turns "volume Cls n box..." into
        // "trigger n box...". The class is kept aside in w[1].
        std::vector<std::string> asTrigger(w.begin() + 1, w.end());
        asTrigger[0] = "trigger";
        if (!Trigger(asTrigger, why))
            return false;
        // Trigger appended this model last when it succeeded, so back() is the volume's model. Its
        // kind stays Trigger.
        m_Out.models.back().entityClass = w[1];
        return true;
    }

    // A trigger's box with contents of its own and no entity.
    bool Liquid(const std::vector<std::string>& w, std::string& why)
    {
        int32_t contents = 0;
        // Exactly 9 words are required. The contents must be a whole number from 2 to 2^30, so 0
        // and 1 are rejected.
        if (w.size() != 9 || !ParseCount(w[8], contents) || contents <= 1) {
            why = "liquid needs a name, a box and its contents, a number above 1";
            return false;
        }
        // The contents word is left out of the padded list, so a liquid gets no texture and no
        // pairs.
        std::vector<std::string> asModel(w.begin(), w.begin() + 8);
        asModel.insert(asModel.end(), {"0", "0", "0", "1"});
        if (!Model(asModel, ModelKind::Liquid, why))
            return false;
        // Model appended this liquid last when it succeeded, so back() is its model.
        m_Out.models.back().contents = contents;
        return true;
    }

    bool Light(const std::vector<std::string>& w, std::string& why)
    {
        // Needs exactly 8 words. The radius must lie in (0, 65536], and the colour components
        // between 0 and 255.
        LightDesc l;
        if (w.size() != 8 || !PointAt(w, 1, l.position) || !Color(w, 4, l.color) ||
            !ParseFloat(w[7], l.radius) || l.radius <= 0 || l.radius > 65536) {
            why = "light needs X Y Z, R G B (0..255) and a radius above 0";
            return false;
        }
        m_Out.lights.push_back(l);
        EntityDesc e;
        e.className = "light";
        // The entity values copy the words as typed, so "1e2" stays "1e2" rather than being
        // reformatted. Each light goes both to lights and to entities.
        e.pairs = {{"Origin", w[1] + " " + w[2] + " " + w[3]},
                   {"Color", w[4] + " " + w[5] + " " + w[6]},
                   {"Radius", w[7]}};
        m_Out.entities.push_back(std::move(e));
        return true;
    }

    bool Start(const std::vector<std::string>& w, std::string& why)
    {
        Vec3 p;
        float heading = 0;
        // The heading is any number ParseFloat accepts. If it is left out, "0" is written.
        if ((w.size() != 4 && w.size() != 5) || !PointAt(w, 1, p) ||
            (w.size() == 5 && !ParseFloat(w[4], heading))) {
            why = "start needs X Y Z and an optional heading";
            return false;
        }
        EntityDesc e;
        e.className = "PlayerStart";
        e.pairs = {{"Origin", w[1] + " " + w[2] + " " + w[3]},
                   {"Heading", w.size() == 5 ? w[4] : std::string("0")},
                   {"Version1011", "1011"}};
        m_Out.entities.push_back(std::move(e));
        return true;
    }

    // Each field is split at its first colon, so "a:b:c" gives field "a" with type "b:c". Types
    // are not checked here. Class names are compared case-sensitively.
    bool Class(const std::vector<std::string>& w, std::string& why)
    {
        if (w.size() < 2 || !ValidName(w[1])) {
            why = "class needs a name of letters, digits, '_', '-' or '.'";
            return false;
        }
        for (const ClassDesc& c : m_Out.classes)
            if (c.name == w[1]) {
                why = "class '" + w[1] + "' defined twice";
                return false;
            }
        ClassDesc c;
        c.name = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            size_t colon = w[i].find(':');
            // A colon at position 0 would leave an empty field name, and one at the end would
            // leave an empty type.
            if (colon == std::string::npos || colon == 0 || colon + 1 == w[i].size()) {
                why = "a field is written NAME:TYPE";
                return false;
            }
            std::string field = w[i].substr(0, colon);
            // Names starting with '%' and "classname" are refused as field names.
            if (field[0] == '%' || field == "classname") {
                why = "field name '" + field + "' is reserved";
                return false;
            }
            c.fields.emplace_back(field, w[i].substr(colon + 1));
        }
        m_Out.classes.push_back(std::move(c));
        return true;
    }

    bool Entity(const std::vector<std::string>& w, std::string& why)
    {
        // The class name only has to be non-empty; it is not checked with ValidName.
        if (w.size() < 2 || w[1].empty()) {
            why = "entity needs a class name";
            return false;
        }
        EntityDesc e;
        e.className = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            KeyValue kv;
            if (!Pair(w[i], kv, why))
                return false;
            if (kv.first == "classname") {
                why = "classname is given by the entity line";
                return false;
            }
            e.pairs.push_back(std::move(kv));
        }
        m_Out.entities.push_back(std::move(e));
        return true;
    }

    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". "key=" gives an empty
    // value, while "=v" is refused.
    bool Pair(const std::string& word, KeyValue& kv, std::string& why)
    {
        size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            why = "expected KEY=VALUE, got '" + word + "'";
            return false;
        }
        kv.first = word.substr(0, eq);
        kv.second = word.substr(eq + 1);
        return true;
    }

    // Reads w[at..at+2] without bounds checks, so callers check the word count first.
    bool PointAt(const std::vector<std::string>& w, size_t at, Vec3& p)
    {
        for (int i = 0; i < 3; ++i)
            if (!ParseCoordinate(w[at + i], p[i]))
                return false;
        return true;
    }

    // Unlike ParseByte, fractions are allowed: 127.5 passes, -1 and 256 fail. Earlier components
    // are already written when a later one fails.
    bool Color(const std::vector<std::string>& w, size_t at, Vec3& c)
    {
        for (int i = 0; i < 3; ++i)
            if (!ParseFloat(w[at + i], c[i]) || c[i] < 0 || c[i] > 255)
                return false;
        return true;
    }

    // The corners may come in any order; each axis takes the smaller value as min. An axis thinner
    // than 1 unit fails, as in "0 0 0 64 0.5 64".
    bool BoxAt(const std::vector<std::string>& w, size_t at, Box& b, std::string& why)
    {
        Vec3 a, c;
        if (!PointAt(w, at, a) || !PointAt(w, at + 3, c)) {
            why = "box corners must be numbers within +-32768";
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            b.min[i] = std::fmin(a[i], c[i]);
            b.max[i] = std::fmax(a[i], c[i]);
            if (b.max[i] - b.min[i] < 1.0f) {
                why = "a box must be at least 1 unit thick on every axis";
                return false;
            }
        }
        return true;
    }

    // Texture names are matched without regard to case, as the world's
    // bitmap lookup does.
    int FindTexture(const std::string& name) const
    {
        for (size_t i = 0; i < m_Out.textures.size(); ++i) {
            const std::string& t = m_Out.textures[i].name;
            if (t.size() != name.size())
                continue;
            bool same = true;
            for (size_t k = 0; k < t.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(t[k])) ==
                       std::tolower(static_cast<unsigned char>(name[k]));
            if (same)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Sets index to -1 and fills why when the name is unknown.
    bool TextureRef(const std::string& name, int& index, std::string& why)
    {
        index = FindTexture(name);
        if (index < 0) {
            why = "unknown texture '" + name + "' (define it before use)";
            return false;
        }
        return true;
    }

    // Copied from the caller; empty means bitmap paths are used as written.
    std::string m_BaseDir;
    Description& m_Out;
};

} // namespace

// Gives the static HELP text, which stays valid for the whole program.
const char* DescriptionHelp() { return HELP; }

bool ParseDescription(std::string_view text, const std::string& baseDir, Description& out,
                      std::string& error)
{
    // Resetting first means earlier contents of out never mix with this parse.
    out = Description{};
    Parser parser(baseDir, out);
    Tokens tokens;
    int lineNo = 0;
    size_t pos = 0;
    // Using "<=" also handles the text after the last newline. A trailing newline then yields one
    // extra empty line, which is skipped. Empty text yields one empty line and then fails with "no
    // room".
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++lineNo;
        // After the last line, pos becomes text.size() + 1, which ends the loop.
        pos = end + 1;
        // why is empty for each line, which Room relies on to tell BoxAt's reason from its own.
        std::string why;
        if (!Tokenize(line, tokens, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        // Blank lines and comment-only lines skip the dispatch but still count toward the line
        // numbers.
        if (tokens.words.empty())
            continue;
        if (!parser.Line(tokens.words, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    // At least one room is required. Every other list may be empty.
    if (out.rooms.empty()) {
        error = "the description has no room";
        return false;
    }
    return true;
}

} // namespace LevelWriter
