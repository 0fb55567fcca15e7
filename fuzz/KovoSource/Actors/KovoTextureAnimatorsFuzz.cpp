// Entity values of the texture animators come from level files: whatever a
// level gives the liquid (amplitudes, speeds, texture name), the bitmap
// scroller (target, periods, bitmap name) and the text scroller's steps, no
// copy leaves a bitmap, no phase or offset leaves its range, no bitmap name
// leads out of the bitmaps folder, and leaving the sub-level puts every
// texture back. The input is read as the records' values in turn.
#include "FuzzQuietLinks.h"
#include "FuzzReader.h"

#include "KovoAnimationCell.h"
#include "KovoEffectLiquid.h"
#include "KovoGameLink.h"
#include "KovoSubLevel.h"
#include "KovoTextureBitmapScrollAnimator.h"
#include "KovoTextureTextScrollAnimationCell.h"

#include "NaloException.h"
#include "NaloFileSystem.h"

#include "Bitmap/Bitmap.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"
#include "World/World.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// CFuzzGame has no factories. Each input calls DeclareScriptBindings first, which replaces the
// script table, so bindings never carry over from one input to the next.
class CFuzzGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return *m_ScriptEnv; }
    int GetFactoryCount() override { return 0; }
    CKovoGOFactory* GetFactory(int) override { return nullptr; }
    void DeclareScriptBindings() override { m_ScriptEnv = std::make_unique<CNSLinkTable>(); }
    std::unique_ptr<CNSLinkTable> m_ScriptEnv = std::make_unique<CNSLinkTable>();
};

// MakeQuietCell is installed as the scroller's cell maker, so each scroller gets one of these
// cells and its setup is ignored.
class CQuietCell : public CKovoAnimationCell
{
public:
    CQuietCell() : CKovoAnimationCell(0) {}
    const char* GetClassName() const override { return "CQuietCell"; }
};
CKovoAnimationCell* MakeQuietCell(const CKovoTextureBitmapScrollCellSetup&)
{
    return new CQuietCell();
}

void Check(bool a_Condition)
{
    if (!a_Condition)
        __builtin_trap();
}

// Copies the bitmap as 32-bit XRGB, RowPixels * Height * 4 bytes; a 16 by 16 bitmap with RowPixels
// 16 gives 1024 bytes. The copy is empty when the lock fails, and the copies are compared before
// and after each animator.
std::vector<uint8_t> Pixels(geBitmap* a_Bitmap)
{
    std::vector<uint8_t> bytes;
    geBitmap* lock = nullptr;
    if (!geBitmap_LockForReadFormat(a_Bitmap, &lock, 0, 0, GE_PIXELFORMAT_32BIT_XRGB, 0, 0))
        return bytes;
    geBitmap_Info info{};
    geBitmap_GetInfo(lock, &info, nullptr);
    const auto* bits = static_cast<const uint8_t*>(geBitmap_GetBits(lock));
    bytes.assign(bits, bits + static_cast<size_t>(info.RowPixels) * info.Height * 4);
    geBitmap_UnLock(lock);
    return bytes;
}

// A texture of the world, none, or any name the input gives.
std::string TextureName(CFuzzReader& a_Reader)
{
    // Byte 7 gives 7 % 4 = 3 and reads a text. Cases 0 and 1 are the two textures of the compiled
    // level, and case 2 is no name.
    switch (a_Reader.Next<uint8_t>() % 4)
    {
    case 0:
        return "water";
    case 1:
        return "screen";
    case 2:
        return std::string();
    default:
        return a_Reader.Text();
    }
}

void Liquid(CKovoSubLevel& a_SubLevel, CFuzzReader& a_Reader)
{
    const std::string texture = TextureName(a_Reader);
    // A braced list is evaluated left to right, so the four values are read from the input in the
    // order of the fields.
    KovoEffectLiquidEntity entity{"Pool",
                                  nullptr,
                                  Vec3d{0.0f, 0.0f, 0.0f},
                                  a_Reader.Next<int32_t>(),
                                  a_Reader.Next<int32_t>(),
                                  a_Reader.Next<float>(),
                                  a_Reader.Next<float>(),
                                  texture.c_str(),
                                  1};
    // The name is looked up before the liquid exists. A name the world lacks gives null, and then
    // no pixel check is made.
    geBitmap* bitmap = geWorld_GetBitmapByName(a_SubLevel.GetEngineWorld(), texture.c_str());
    auto* liquid = static_cast<CKovoEffectLiquid*>(CKovoEffectLiquid::CreateFromEntity(&entity));
    a_SubLevel.AddGameObject(liquid);
    // The snapshot is taken after the liquid has entered the sub-level, so only what changes from
    // here on has to be undone.
    const std::vector<uint8_t> before = bitmap != nullptr ? Pixels(bitmap) : std::vector<uint8_t>();
    for (int step = 0; step < 3; ++step)
    {
        // Whatever float each step passes to Wave, both phases must stay within 0 to 2π.
        liquid->Wave(a_Reader.Next<float>());
        const CKovoEffectLiquid::Liquid& state = liquid->GetLiquid();
        Check(state.HorizontalPhase >= 0.0f && state.HorizontalPhase <= 6.2831855f);
        Check(state.VerticalPhase >= 0.0f && state.VerticalPhase <= 6.2831855f);
    }
    a_SubLevel.RemoveGameObject(liquid);
    delete liquid;
    if (bitmap != nullptr)
        Check(Pixels(bitmap) == before);
}

void BitmapScroller(CKovoSubLevel& a_SubLevel, CFuzzReader& a_Reader)
{
    const std::string texture = TextureName(a_Reader);
    const int32_t targetX = a_Reader.Next<int32_t>();
    const int32_t targetY = a_Reader.Next<int32_t>();
    const float xPeriod = a_Reader.Next<float>();
    const float yPeriod = a_Reader.Next<float>();
    const std::string bitmapName = a_Reader.Text();
    KovoTextureBitmapScrollerEntity entity{"Sign",   nullptr, Vec3d{0.0f, 0.0f, 0.0f}, targetX, targetY, xPeriod,
                                           yPeriod, 0,       texture.c_str(),         bitmapName.c_str(), 0, 1, 0};
    auto* scroller =
        static_cast<CKovoTextureBitmapScrollAnimator*>(CKovoTextureBitmapScrollAnimator::CreateFromEntity(&entity));
    // Only an empty texture name may produce no scroller.
    if (scroller == nullptr)
    {
        Check(texture.empty());
        return;
    }
    const std::string& file = scroller->GetBitmapFileName();
    // A name in the bitmaps folder itself ("..bmp" is one).
    Check(file.find_first_of("/\\:") == std::string::npos);
    // Any float periods from the entity, including NaN or negative ones, must come out finite and
    // 0 or more.
    Check(std::isfinite(scroller->GetXPeriod()) && scroller->GetXPeriod() >= 0.0f);
    Check(std::isfinite(scroller->GetYPeriod()) && scroller->GetYPeriod() >= 0.0f);
    geBitmap* bitmap = geWorld_GetBitmapByName(a_SubLevel.GetEngineWorld(), texture.c_str());
    try
    {
        a_SubLevel.AddGameObject(scroller);
    }
    catch (const CNaloException&)
    {
        // Only a texture the world does not have fails the entry.
        Check(bitmap == nullptr);
    }
    // The snapshot is taken after entry and before the blit, so removing the scroller has to undo
    // both its own drawing and the blit.
    const std::vector<uint8_t> before = bitmap != nullptr ? Pixels(bitmap) : std::vector<uint8_t>();
    if (bitmap != nullptr)
    {
        // Whatever was drawn goes again when the scroller leaves.
        geBitmap* other = geWorld_GetBitmapByName(a_SubLevel.GetEngineWorld(), texture == "water" ? "screen" : "water");
        // Water takes its 8 by 8 patch from screen and every other texture takes it from water;
        // both textures are in the compiled level.
        geBitmap_Blit(other, 0, 0, bitmap, 0, 0, 8, 8);
    }
    a_SubLevel.RemoveGameObject(scroller);
    delete scroller;
    if (bitmap != nullptr)
        Check(Pixels(bitmap) == before);
}

void TextSteps(CFuzzReader& a_Reader)
{
    const int32_t offset = a_Reader.Next<int32_t>();
    const int32_t step = a_Reader.Next<int32_t>();
    const int32_t textureSize = 1 + a_Reader.Next<uint8_t>();
    const int32_t textSize = a_Reader.Next<uint16_t>();
    // textureSize runs from 1 to 256. The result must lie in [-textureSize, textSize), or be
    // negative when textSize is 0.
    const int32_t next = CKovoTextureTextScrollAnimationCell::Advance(offset, step, textureSize, textSize);
    Check(next >= -textureSize && (next < textSize || (textSize == 0 && next < 0)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static CFuzzGame s_Game;
    // The setup runs once per process. It writes a 16 by 16 water.bmp, whose pixel 2 is 2 *
    // 0x010203 = 0x020406, and compiles a room textured with water and a corridor with a checker
    // named screen. When the setup fails, s_Ready is false and every input returns at once.
    static const bool s_Ready = [] {
        EnterQuietFuzzFolder("texanim", "Levels");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoGameLink::Install(&s_Game);
        CKovoTextureBitmapScrollAnimator::SetScrollCellMaker(MakeQuietCell);
        std::vector<uint32_t> pixels;
        for (uint32_t i = 0; i < 256; ++i)
            pixels.push_back(i * 0x010203u);
        BmpWriter::WriteFile("water.bmp", BmpWriter::Make24(16, 16, pixels));
        std::vector<uint8_t> bytes;
        std::string error;
        return LevelWriter::CompileLevel("texture water bmp water.bmp\n"
                                         "texture screen checker 10 20 30 200 100 50\n"
                                         "room 0 0 0 256 128 256 water\n"
                                         "corridor 256 0 0 384 128 128 screen\n",
                                         ".", bytes, error) &&
               LevelWriter::WriteFileBytes("Levels/Fuzz.bsp", bytes, error);
    }();
    if (!s_Ready)
        return 0;

    s_Game.DeclareScriptBindings();
    CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("Fuzz", "Fuzz.bsp"));
    // A new sub-level loads the same world file for each input, so no input sees bitmaps that an
    // earlier one changed.
    if (subLevel->CreateWorldFromFile())
    {
        // The three parts read the input in this order, and a short input leaves the later values
        // zero.
        CFuzzReader reader(a_Data, a_Size);
        Liquid(*subLevel, reader);
        BitmapScroller(*subLevel, reader);
        TextSteps(reader);
    }
    // Exit runs even when the world failed to load.
    subLevel->Exit();
    return 0;
}
