// The demo figures. Sizes are in world units with +y up and the figures
// facing -z; motion translations are offsets from each bone's rest place.
#include "ActorWriter/DemoActors.h"

#include <cmath>
#include <numbers>

namespace ActorWriter
{

namespace
{

// Axis 0 is x and 1 is y; any other value selects z.
float Get(const Vec3& a_V, int a_Axis)
{
    return a_Axis == 0 ? a_V.x : (a_Axis == 1 ? a_V.y : a_V.z);
}

// The conditional yields an lvalue, so the assignment writes straight into the chosen component.
void Set(Vec3& a_V, int a_Axis, float a_Value)
{
    (a_Axis == 0 ? a_V.x : (a_Axis == 1 ? a_V.y : a_V.z)) = a_Value;
}

Vec3 Sub(const Vec3& a_A, const Vec3& a_B)
{
    return {a_A.x - a_B.x, a_A.y - a_B.y, a_A.z - a_B.z};
}

// The right-handed cross product; AddBox uses it to test a face's winding.
Vec3 Cross(const Vec3& a_A, const Vec3& a_B)
{
    return {a_A.y * a_B.z - a_A.z * a_B.y, a_A.z * a_B.x - a_A.x * a_B.z, a_A.x * a_B.y - a_A.y * a_B.x};
}

float Dot(const Vec3& a_A, const Vec3& a_B)
{
    return a_A.x * a_B.x + a_A.y * a_B.y + a_A.z * a_B.z;
}

Quat AboutX(float a_Angle)
{
    return QuatFromAxisAngle({1, 0, 0}, a_Angle);
}

Quat AboutY(float a_Angle)
{
    return QuatFromAxisAngle({0, 1, 0}, a_Angle);
}

Quat AboutZ(float a_Angle)
{
    return QuatFromAxisAngle({0, 0, 1}, a_Angle);
}

} // namespace

// Adds six faces, two per axis: the min side, then the max side. Each face is a quad split into
// two triangles, 12 triangles per box. s and t are the other two axes in cyclic order: for x they
// are y and z, for y they are z and x. Corners sweep (min,min), (max,min), (max,max), (min,max) in
// s and t. Corners shared between faces have different u and v there, so they stay separate
// vertices.
void AddBox(Body& a_Body, int a_Bone, Vec3 a_Min, Vec3 a_Max, int a_Material)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const int s = (axis + 1) % 3;
        const int t = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side)
        {
            Vec3 normal;
            Set(normal, axis, side == 0 ? -1.0f : 1.0f);
            const float plane = side == 0 ? Get(a_Min, axis) : Get(a_Max, axis);
            Body::Corner c[4];
            const float su[4] = {0, 1, 1, 0};
            const float tv[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; ++i)
            {
                Set(c[i].position, axis, plane);
                Set(c[i].position, s, su[i] == 0 ? Get(a_Min, s) : Get(a_Max, s));
                Set(c[i].position, t, tv[i] == 0 ? Get(a_Min, t) : Get(a_Max, t));
                c[i].normal = normal;
                c[i].u = su[i];
                // v runs opposite to t, so the bitmap's top row lies at the max end of t.
                c[i].v = 1.0f - tv[i];
                c[i].bone = a_Bone;
            }
            // Counter-clockwise seen from outside: the corner order's normal
            // must point the way the face looks.
            if (Dot(Cross(Sub(c[1].position, c[0].position), Sub(c[2].position, c[0].position)), normal) < 0)
            {
                // Swapping corners 1 and 3 reverses the loop to c0, c3, c2, c1.
                std::swap(c[1], c[3]);
            }
            // The two triangles share the diagonal from c0 to c2.
            a_Body.AddFace(c[0], c[1], c[2], a_Material);
            a_Body.AddFace(c[0], c[2], c[3], a_Material);
        }
    }
}

Bitmap CheckerBitmap(int a_Size, const uint8_t (&a_First)[3], const uint8_t (&a_Second)[3])
{
    Bitmap bitmap(a_Size, a_Size);
    for (int y = 0; y < a_Size; ++y)
    {
        for (int x = 0; x < a_Size; ++x)
        {
            // Squares are two pixels wide. Pixel (2,0) gives 1 + 0, which is odd, so it takes
            // a_Second. An 8-pixel bitmap holds 4 × 4 squares.
            const uint8_t(&c)[3] = ((x / 2 + y / 2) % 2 == 0) ? a_First : a_Second;
            bitmap.SetPixel(x, y, c[0], c[1], c[2]);
        }
    }
    return bitmap;
}

ActorFile BuildBoxActor()
{
    Body body;
    // Materials get indices 0, 1 and 2 in call order, and only Checker has a bitmap.
    const int root = body.AddBone("Root", -1, XformIdentity());
    const int trunk = body.AddBone("Body", root, XformTranslation(0, 8, 0));
    const int head = body.AddBone("Head", trunk, XformTranslation(0, 32, 0));
    const int red = body.AddMaterial("Red", 200, 40, 40);
    const int checker = body.AddMaterial("Checker", 255, 255, 255,
                                         CheckerBitmap(8, {240, 200, 40}, {40, 60, 200}));
    const int skin = body.AddMaterial("Skin", 230, 180, 140);
    AddBox(body, root, {-16, 0, -16}, {16, 8, 16}, red);
    AddBox(body, trunk, {-12, 0, -8}, {12, 32, 8}, checker);
    AddBox(body, head, {-8, 0, -8}, {8, 16, 8}, skin);
    // The height 56 is 8 (trunk offset) + 32 (head offset) + 16 (head box height). The x and z
    // extents of ±16 come from the root slab.
    body.SetBoundingBox({-16, 0, -16}, {16, 56, 16});

    ActorFile actor;
    actor.SetBody(std::move(body));

    // Breathing and looking about; only two bones, so it is sampled by name.
    Motion idle("Idle");
    Path breathe(TranslationInterpolation::Hermite, RotationInterpolation::Slerp, true);
    breathe.AddTranslationKey(0.0f, {0, 0, 0});
    // Rises 1 unit by 1 s and is back by 2 s.
    breathe.AddTranslationKey(1.0f, {0, 1, 0});
    breathe.AddTranslationKey(2.0f, {0, 0, 0});
    idle.AddPath("Body", breathe);
    Path look(TranslationInterpolation::Linear, RotationInterpolation::Slerp, true);
    look.AddRotationKey(0.0f, AboutY(0.0f));
    // Turns 0.4 one way at 0.7 s, 0.4 the other way at 1.4 s, and returns to 0 at 2.0 s.
    look.AddRotationKey(0.7f, AboutY(0.4f));
    look.AddRotationKey(1.4f, AboutY(-0.4f));
    look.AddRotationKey(2.0f, AboutY(0.0f));
    idle.AddPath("Head", look);
    actor.AddMotion(std::move(idle));

    // Hopping along in place; every bone in bone order, so it is sampled by index.
    Motion walk("Walk");
    Path hop(TranslationInterpolation::Linear, RotationInterpolation::Slerp, true);
    for (int i = 0; i <= 4; ++i)
    {
        // Keys fall at 0, 0.25, 0.5, 0.75 and 1.0 with heights 0, 4, 0, 4, 0: odd keys are up.
        hop.AddTranslationKey(0.25f * static_cast<float>(i), {0, (i % 2) ? 4.0f : 0.0f, 0});
    }
    walk.AddPath("Root", hop);
    Path rock(TranslationInterpolation::HermiteZeroTangents, RotationInterpolation::Squad, true);
    // Each key sets a rotation and a translation at the same time.
    rock.AddKey(0.0f, AboutZ(0.15f), {0, 0, 0});
    rock.AddKey(0.5f, AboutZ(-0.15f), {0, 1, 0});
    rock.AddKey(1.0f, AboutZ(0.15f), {0, 0, 0});
    walk.AddPath("Body", rock);
    Path nod(TranslationInterpolation::Linear, RotationInterpolation::Linear, true);
    nod.AddRotationKey(0.0f, AboutX(0.0f));
    nod.AddRotationKey(0.3f, AboutX(0.2f));
    nod.AddRotationKey(1.0f, AboutX(0.0f));
    walk.AddPath("Head", nod);
    // Events fall at the quarter and three-quarter marks, the two high points of the hop.
    walk.AddEvent(0.25f, "FootLeft");
    walk.AddEvent(0.75f, "FootRight");
    actor.AddMotion(std::move(walk));

    // A quarter turn about the up axis in even steps: all keys share one
    // axis and one time step, so its rotation keys are stored compressed.
    Motion turn("Turn");
    Path spin(TranslationInterpolation::Linear, RotationInterpolation::Slerp, false);
    for (int i = 1; i <= 4; ++i)
    {
        // Four keys at 0, 0.25, 0.5 and 0.75 with angles pi/8, 2pi/8, 3pi/8 and 4pi/8. The path
        // starts at pi/8, not 0, and ends at pi/2.
        spin.AddRotationKey(0.25f * static_cast<float>(i - 1),
                            AboutY(static_cast<float>(std::numbers::pi) / 8.0f * static_cast<float>(i)));
    }
    turn.AddPath("Root", spin);
    actor.AddMotion(std::move(turn));
    return actor;
}

ActorFile BuildWalkerActor()
{
    Body body;
    // Bones are added in the order the "Walk" paths are later added: Pelvis, Spine, Head, LeftLeg,
    // RightLeg, LeftArm, RightArm.
    const int pelvis = body.AddBone("Pelvis", -1, XformTranslation(0, 28, 0));
    const int spine = body.AddBone("Spine", pelvis, XformTranslation(0, 4, 0));
    const int head = body.AddBone("Head", spine, XformTranslation(0, 20, 0));
    const int leftLeg = body.AddBone("LeftLeg", pelvis, XformTranslation(-5, 0, 0));
    const int rightLeg = body.AddBone("RightLeg", pelvis, XformTranslation(5, 0, 0));
    const int leftArm = body.AddBone("LeftArm", spine, XformTranslation(-12, 18, 0));
    const int rightArm = body.AddBone("RightArm", spine, XformTranslation(12, 18, 0));
    const int cloth = body.AddMaterial("Cloth", 255, 255, 255,
                                       CheckerBitmap(16, {60, 140, 60}, {30, 80, 30}));
    const int skin = body.AddMaterial("Skin", 230, 180, 140);
    const int boots = body.AddMaterial("Boots", 90, 60, 30);
    AddBox(body, pelvis, {-9, -4, -5}, {9, 4, 5}, cloth);
    AddBox(body, spine, {-9, 0, -5}, {9, 20, 5}, cloth);
    AddBox(body, head, {-6, 0, -6}, {6, 12, 6}, skin);
    AddBox(body, leftLeg, {-3, -28, -3}, {3, 0, 3}, boots);
    AddBox(body, rightLeg, {-3, -28, -3}, {3, 0, 3}, boots);
    AddBox(body, leftArm, {-2, -18, -2}, {2, 0, 2}, skin);
    AddBox(body, rightArm, {-2, -18, -2}, {2, 0, 2}, skin);
    // The height 64 is 28 + 4 + 20 (head offsets) plus the 12-unit head box. The width ±14 is an
    // arm offset of 12 plus a half-width of 2.
    body.SetBoundingBox({-14, 0, -6}, {14, 64, 6});

    ActorFile actor;
    actor.SetBody(std::move(body));

    Motion idle("Idle");
    Path breathe(TranslationInterpolation::Hermite, RotationInterpolation::Slerp, true);
    breathe.AddTranslationKey(0.0f, {0, 0, 0});
    breathe.AddTranslationKey(1.5f, {0, 0.5f, 0});
    breathe.AddTranslationKey(3.0f, {0, 0, 0});
    idle.AddPath("Spine", breathe);
    Path look(TranslationInterpolation::Linear, RotationInterpolation::Squad, true);
    look.AddRotationKey(0.0f, AboutY(0.0f));
    look.AddRotationKey(1.0f, AboutY(0.5f));
    look.AddRotationKey(2.0f, AboutY(-0.5f));
    look.AddRotationKey(3.0f, AboutY(0.0f));
    idle.AddPath("Head", look);
    actor.AddMotion(std::move(idle));

    // One stride per second: legs and arms swing against each other.
    Motion walk("Walk");
    const float swing = 0.5f;
    // Five keys sample one sine period. With phase 0 the angles are swing × sin of 0, pi/2, pi,
    // 3pi/2 and 2pi, about 0, 0.5, 0, -0.5 and 0. Phase pi flips the sign, so the left leg moves
    // with the right arm.
    auto limb = [&](float a_Phase) {
        Path p(TranslationInterpolation::Linear, RotationInterpolation::Slerp, true);
        for (int i = 0; i <= 4; ++i)
        {
            const float t = 0.25f * static_cast<float>(i);
            const float angle = swing * std::sin(2.0f * static_cast<float>(std::numbers::pi) * t + a_Phase);
            p.AddRotationKey(t, AboutX(angle));
        }
        return p;
    };
    Path bob(TranslationInterpolation::Hermite, RotationInterpolation::Slerp, true);
    for (int i = 0; i <= 4; ++i)
    {
        // Even keys are high at 1.5 and odd keys at 0, so the pelvis dips twice per one-second
        // stride.
        bob.AddTranslationKey(0.25f * static_cast<float>(i), {0, (i % 2) ? 0.0f : 1.5f, 0});
    }
    walk.AddPath("Pelvis", bob);
    Path lean(TranslationInterpolation::Linear, RotationInterpolation::Slerp, true);
    // Spine and Head get one-key paths so that all seven bones have a path.
    lean.AddRotationKey(0.0f, AboutX(-0.1f));
    walk.AddPath("Spine", lean);
    Path still(TranslationInterpolation::Linear, RotationInterpolation::Slerp, true);
    still.AddRotationKey(0.0f, Quat{});
    walk.AddPath("Head", still);
    const float pi = static_cast<float>(std::numbers::pi);
    walk.AddPath("LeftLeg", limb(0.0f));
    walk.AddPath("RightLeg", limb(pi));
    walk.AddPath("LeftArm", limb(pi));
    walk.AddPath("RightArm", limb(0.0f));
    walk.AddEvent(0.0f, "FootLeft");
    walk.AddEvent(0.5f, "FootRight");
    actor.AddMotion(std::move(walk));
    return actor;
}

// a_Without removes one item from the figure. If it is "MKQX_BIP01 R HAND", that bone is named
// "MKQX_BIP01 R FIST" instead. If it matches a motion name, that motion is skipped. Any other
// value gives all five bones and all twelve motions.
ActorFile BuildHeroActor(const std::string& a_Without)
{
    // Up is -z and forward +y: heights are negative z.
    Body body;
    const int root = body.AddBone("MKQX_BIP01", -1, XformTranslation(0, 0, -26));
    const int spine = body.AddBone("MKQX_BIP01 Spine", root, XformTranslation(0, 0, -4));
    const int head = body.AddBone("MKQX_BIP01 Head", spine, XformTranslation(0, 0, -20));
    const int leftHand = body.AddBone("MKQX_BIP01 L HAND", spine, XformTranslation(-13, 0, -4));
    const int rightHand =
        body.AddBone(a_Without == "MKQX_BIP01 R HAND" ? "MKQX_BIP01 R FIST" : "MKQX_BIP01 R HAND", spine,
                     XformTranslation(13, 0, -4));
    const int cloth = body.AddMaterial("Cloth", 40, 70, 220);
    const int skin = body.AddMaterial("Skin", 230, 180, 140);
    const int cap = body.AddMaterial("Cap", 220, 30, 30);
    const int boots = body.AddMaterial("Boots", 110, 70, 30);
    AddBox(body, root, {-10, -5, 0}, {-2, 5, 26}, boots);
    AddBox(body, root, {2, -5, 0}, {10, 5, 26}, boots);
    AddBox(body, root, {-10, -6, -6}, {10, 6, 2}, cloth);
    AddBox(body, spine, {-10, -6, -20}, {10, 6, 0}, cloth);
    AddBox(body, head, {-6, -6, -10}, {6, 6, 0}, skin);
    AddBox(body, head, {-7, -7, -14}, {7, 7, -10}, cap);
    AddBox(body, leftHand, {-3, -3, 0}, {3, 3, 16}, skin);
    AddBox(body, rightHand, {-3, -3, 0}, {3, 3, 16}, skin);
    body.SetBoundingBox({-14, -7, -56}, {14, 7, 0});

    ActorFile actor;
    actor.SetBody(std::move(body));

    // Each motion moves one bone a little over its length; the loops end
    // where they start.
    struct Made
    {
        const char* Name;
        const char* Bone;
        float Length;
        float Angle;
    };
    // Motions are added in table order. Each one rotates its bone about x to Angle at half of
    // Length and back to 0 at Length.
    const Made motions[] = {{"idle", "MKQX_BIP01 Head", 2.0f, 0.3f},
                            {"hit", "MKQX_BIP01 Spine", 0.5f, 0.4f},
                            {"walkfw", "MKQX_BIP01 L HAND", 1.0f, 0.6f},
                            {"walkbw", "MKQX_BIP01 L HAND", 1.0f, -0.6f},
                            {"jump1", "MKQX_BIP01 Spine", 0.8f, 0.2f},
                            {"jump2", "MKQX_BIP01 Spine", 0.8f, -0.2f},
                            {"strafel", "MKQX_BIP01", 0.6f, 0.15f},
                            {"strafer", "MKQX_BIP01", 0.6f, -0.15f},
                            {"death", "MKQX_BIP01", 1.2f, 1.4f},
                            {"shoot1", "MKQX_BIP01 Spine", 0.6f, 0.5f},
                            {"re-spawn", "MKQX_BIP01 Head", 1.0f, 0.8f},
                            {"fall1", "MKQX_BIP01 Spine", 0.7f, -0.4f}};
    for (const Made& made : motions)
    {
        if (a_Without == made.Name)
            continue;
        Motion motion(made.Name);
        Path path(TranslationInterpolation::Linear, RotationInterpolation::Slerp, true);
        path.AddRotationKey(0.0f, AboutX(0.0f));
        path.AddRotationKey(made.Length * 0.5f, AboutX(made.Angle));
        path.AddRotationKey(made.Length, AboutX(0.0f));
        motion.AddPath(made.Bone, path);
        actor.AddMotion(std::move(motion));
    }
    return actor;
}

// The cube's base sits at y = 0 with x and z centred. For a_Size 8 that is -4..4 in x and z and
// 0..8 in y. The colour bytes become the material's 0..255 colour.
ActorFile BuildItemActor(const uint8_t (&a_Colour)[3], float a_Size)
{
    Body body;
    const int item = body.AddBone("Item", -1, XformIdentity());
    const int face = body.AddMaterial("Item", a_Colour[0], a_Colour[1], a_Colour[2]);
    const float half = a_Size / 2.0f;
    AddBox(body, item, {-half, 0, -half}, {half, a_Size, half}, face);
    body.SetBoundingBox({-half, 0, -half}, {half, a_Size, half});
    ActorFile actor;
    actor.SetBody(std::move(body));
    Motion bounce("bounce");
    Path path(TranslationInterpolation::Hermite, RotationInterpolation::Slerp, true);
    path.AddTranslationKey(0.0f, {0, 0, 0});
    // Rises 4 units at 0.5 s and is back at 1.0 s.
    path.AddTranslationKey(0.5f, {0, 4, 0});
    path.AddTranslationKey(1.0f, {0, 0, 0});
    bounce.AddPath("Item", path);
    actor.AddMotion(std::move(bounce));
    return actor;
}

} // namespace ActorWriter
