// Writes model motions in the binary motion form: a leaf motion holding one
// path whose translation channel has two linear keys and whose rotation
// channel has none.
#include "MotionData.h"

#include <string>

#include "ByteWriter.h"

namespace LevelWriter {

namespace {

void WriteMotion(ByteWriter& w, const ModelDesc& m)
{
    w.Text("MTNB");
    w.I32(240);                                        // version
    const uint32_t nameLength = static_cast<uint32_t>(m.name.size() + 1);
    w.U32(nameLength | (0u << 16) | (2u << 24));       // no kept names, leaf motion
    w.Text(m.name);
    w.U8(0);
    w.I32(1); // one path
    w.I32(0); // checksum of no names
    w.I32(0); // neither events nor a name block

    // Path: translation keys linear (0), rotation linear (3) without keys.
    w.U32(0x10010000u | (0u << 9) | (3u << 2) | (1u << 1));
    // Vector keys: size of what follows, header (not looped, no compression,
    // linear), count, the two times, the two points.
    w.I32(8 + 2 * 4 + 2 * 12);
    w.I32(0);
    w.I32(2);
    w.F32(0.0f);
    w.F32(m.seconds);
    w.F32(0.0f);
    w.F32(0.0f);
    w.F32(0.0f);
    w.F32(m.move.x);
    w.F32(m.move.y);
    w.F32(m.move.z);
}

} // namespace

std::vector<uint8_t> BuildMotionsChunk(const Description& d)
{
    ByteWriter w;
    w.Text("Engine_Motion_File 1.0\n");
    w.Text("NumMotions " + std::to_string(d.models.size()) + "\n");
    for (size_t i = 0; i < d.models.size(); ++i) {
        w.Text("ModelNum " + std::to_string(i + 1) + "\n");
        WriteMotion(w, d.models[i]);
    }
    return std::move(w.Data());
}

} // namespace LevelWriter
