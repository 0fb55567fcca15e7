// The game's effects in the generated rooms of the level effects on SoftDrv:
// their pictures in distinct colours with round alpha maps, a body of four
// bones to die in smoke, and a recorder of the polygons the effects draw.
#pragma once

#include "LevelEffectsTestSupport.h"

#include "KovoCamera.h"
#include "KovoEffectUserPoly.h"
#include "KovoEngine.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mkeffectstest
{
// 16 x 16 pixels of one colour; the alpha map is a round spot.
inline void WritePicture(const std::string& a_Name, uint32_t a_Color)
{
    constexpr int size = 16;
    std::vector<uint32_t> round(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x + 1 - size;
            const int dy = 2 * y + 1 - size;
            round[static_cast<size_t>(y * size + x)] = dx * dx + dy * dy <= size * size ? 0xFFFFFF : 0;
        }
    ASSERT_TRUE(BmpWriter::WriteFile("Bitmaps/" + a_Name + ".bmp", BmpWriter::Solid24(size, size, a_Color)));
    ASSERT_TRUE(BmpWriter::WriteFile("Bitmaps/" + a_Name + "_a.bmp", BmpWriter::Make24(size, size, round)));
}

// Every picture of the effects; the smoke's and the sparkle's white, so
// the vertex colours show.
inline void WritePictures()
{
    WritePicture("kaboom", 0xFFFF80);
    WritePicture("kaboom2", 0xFFFFFF);
    WritePicture("strail", 0xFFFFFF);
    WritePicture("MkSdw", 0x000000);
    WritePicture("crosshair", 0x00FF00);
    const uint32_t scores[5] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x00FFFF, 0x0000FF};
    for (int i = 0; i < 5; ++i)
        WritePicture("score" + std::to_string(i), scores[i]);
}

// "Actors/four.act": four grey bones whose rest offsets point along +x for
// bones 0 and 2 and along -x for bones 1 and 3, so the smoke puffs (along
// bones 0 and 2) all lie on the +x side of the body.
inline void WriteFourBoneActor()
{
    namespace aw = ActorWriter;
    aw::Body body;
    aw::Xform offset;
    const float offsets[4] = {12.0f, -12.0f, 12.0f, -12.0f};
    int bone = -1;
    for (int i = 0; i < 4; ++i)
    {
        offset.t = aw::Vec3{offsets[i], 0.0f, 0.0f};
        bone = body.AddBone("B" + std::to_string(i), bone, offset);
    }
    const int grey = body.AddMaterial("Grey", 128.0f, 128.0f, 128.0f);
    aw::AddBox(body, 0, aw::Vec3{-6.0f, 0.0f, -6.0f}, aw::Vec3{6.0f, 30.0f, 6.0f}, grey);
    body.SetBoundingBox(aw::Vec3{-12.0f, 0.0f, -6.0f}, aw::Vec3{12.0f, 30.0f, 6.0f});
    aw::ActorFile file;
    file.SetBody(body);
    std::filesystem::create_directories("Actors");
    file.WriteToPath("Actors/four.act");
}

// The polygons the effects hand to the world while it lives.
class CPolyRecorder
{
public:
    struct CPoly
    {
        std::vector<geUserPolyVertex> m_Vertices;
        geBitmap* m_Bitmap;
        uint32_t m_Flags;
    };
    CPolyRecorder()
    {
        SetKovoEffectUserPolyObserver([this](const geUserPolyVertex* a_Verts, int32_t a_Count, geBitmap* a_Bitmap,
                                             geUserPoly_Type, uint32_t a_Flags, float) {
            m_Polys.push_back(CPoly{std::vector<geUserPolyVertex>(a_Verts, a_Verts + a_Count), a_Bitmap, a_Flags});
        });
    }
    ~CPolyRecorder() { SetKovoEffectUserPolyObserver(nullptr); }
    CPolyRecorder(const CPolyRecorder&) = delete;
    CPolyRecorder& operator=(const CPolyRecorder&) = delete;

    std::vector<CPoly> m_Polys;
};

// The current camera at the point looking along -z, its position (which the
// effects face) with it.
inline void Look(effectstest::Start& a_Start, float a_X, float a_Y, float a_Z)
{
    a_Start.Look(a_X, a_Y, a_Z, 0.0f);
    CKovoEngine::Instance().GetCurrentCamera()->SetPosition(a_X, a_Y, a_Z);
}

// Pixels of the smoke's violet: blue and red well above green.
inline bool IsViolet(uint32_t a_Pixel)
{
    const int r = static_cast<int>((a_Pixel >> 16) & 0xFF);
    const int g = static_cast<int>((a_Pixel >> 8) & 0xFF);
    const int b = static_cast<int>(a_Pixel & 0xFF);
    return b > g + 40 && r > g + 25;
}

// How many pixels pass the test, in the left and the right half.
template <class Test>
std::pair<int, int> CountHalves(const std::vector<uint32_t>& a_Pixels, int a_Width, Test a_Test)
{
    std::pair<int, int> counts{0, 0};
    for (size_t i = 0; i < a_Pixels.size(); ++i)
        if (a_Test(a_Pixels[i]))
            (static_cast<int>(i % static_cast<size_t>(a_Width)) < a_Width / 2 ? counts.first : counts.second)++;
    return counts;
}
} // namespace mkeffectstest
