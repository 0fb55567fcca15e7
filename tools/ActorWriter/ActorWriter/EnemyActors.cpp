// The enemy figures.
#include "ActorWriter/EnemyActors.h"

#include "ActorWriter/DemoActors.h"

namespace ActorWriter
{

namespace
{
// A point of the figure's own space from (side, up, ahead).
Vec3 Place(bool a_ZUp, float a_Side, float a_Up, float a_Ahead)
{
    // With a_ZUp the up distance goes to -z and ahead goes to +y, otherwise up is +y and ahead is
    // -z; for example (side 0, up 10, ahead 5) becomes (0, 5, -10) with a_ZUp and (0, 10, -5)
    // without.
    return a_ZUp ? Vec3{a_Side, a_Ahead, -a_Up} : Vec3{a_Side, a_Up, -a_Ahead};
}

// The axes of the spec: 0 +y up, 1 the hero's, 2 a walker's.
int Axes(const EnemyActorSpec& a_Spec)
{
    // CursorAxes is tested first, so it wins when both flags are set; the result selects the int
    // overload of Place below.
    return a_Spec.CursorAxes ? 2 : a_Spec.ZUp ? 1 : 0;
}

Vec3 Place(int a_Axes, float a_Side, float a_Up, float a_Ahead)
{
    // Code 2 puts up on +z and ahead on -y, so (0, 10, 5) becomes (0, -5, 10); codes 0 and 1 fall
    // through to the bool overload.
    if (a_Axes == 2)
        return Vec3{a_Side, -a_Ahead, a_Up};
    return Place(a_Axes == 1, a_Side, a_Up, a_Ahead);
}

// The axis mappings flip signs, so two mapped corners need not hold the smaller value on every
// axis; with ZUp, up 0..48 maps to z 0..-48 and Min must take -48 from the second corner.
Vec3 Min(const Vec3& a_A, const Vec3& a_B)
{
    return {a_A.x < a_B.x ? a_A.x : a_B.x, a_A.y < a_B.y ? a_A.y : a_B.y, a_A.z < a_B.z ? a_A.z : a_B.z};
}

Vec3 Max(const Vec3& a_A, const Vec3& a_B)
{
    return {a_A.x > a_B.x ? a_A.x : a_B.x, a_A.y > a_B.y ? a_A.y : a_B.y, a_A.z > a_B.z ? a_A.z : a_B.z};
}

void Box(Body& a_Body, int a_ZUp, int a_Bone, float a_Side0, float a_Up0, float a_Ahead0, float a_Side1,
         float a_Up1, float a_Ahead1, int a_Material)
{
    // The corners are given as (side, up, ahead) and only become a valid box after mapping and
    // per-axis Min/Max, because AddBox takes a minimum and a maximum corner.
    const Vec3 a = Place(a_ZUp, a_Side0, a_Up0, a_Ahead0);
    const Vec3 b = Place(a_ZUp, a_Side1, a_Up1, a_Ahead1);
    AddBox(a_Body, a_Bone, Min(a, b), Max(a, b), a_Material);
}
} // namespace

std::vector<EnemyMotion> StandardEnemyMotions(float a_Length)
{
    std::vector<EnemyMotion> motions;
    // Each motion has an empty bone name, so it nods the "Body" bone, and each uses the default
    // 0.4 radians.
    for (const char* name : {"start", "idle", "walkfw", "walkbw", "hit", "death", "shoot1"})
        motions.push_back({name, a_Length, "", 0.4f});
    return motions;
}

ActorFile BuildEnemyActor(const EnemyActorSpec& a_Spec)
{
    const int z = Axes(a_Spec);
    const float h = a_Spec.Height;
    // w is half the width, so the boxes span -w..w about the bone's origin.
    const float w = a_Spec.Width * 0.5f;
    Body body;
    const int root = body.AddBone("Root", -1, XformIdentity());
    // Bone translations are parent-relative: the trunk sits at 0.2h and the head 0.55h above it,
    // at 0.75h in all; with h = 48, the trunk is at 9.6 and the head at 36.
    const Vec3 trunkAt = Place(z, 0, h * 0.2f, 0);
    const int trunk = body.AddBone("Body", root, XformTranslation(trunkAt.x, trunkAt.y, trunkAt.z));
    const Vec3 headAt = Place(z, 0, h * 0.55f, 0);
    const int head = body.AddBone("Head", trunk, XformTranslation(headAt.x, headAt.y, headAt.z));
    const uint8_t(&c)[3] = a_Spec.Colour;
    const int skin = body.AddMaterial("Skin", c[0], c[1], c[2]);
    // Each channel is halved, so the default grey 120 gives 60; the root and head boxes use this
    // darker material and the trunk uses the full colour.
    const int dark = body.AddMaterial("Dark", static_cast<uint8_t>(c[0] / 2), static_cast<uint8_t>(c[1] / 2),
                                      static_cast<uint8_t>(c[2] / 2));
    // The three boxes stack to fill 0..h: root 0..0.2h, trunk 0.2h..0.75h, head 0.75h..h; only
    // their depths and widths differ (w, 0.7w, 0.6w).
    Box(body, z, root, -w, 0, -w, w, h * 0.2f, w, dark);
    Box(body, z, trunk, -w, 0, -w * 0.7f, w, h * 0.55f, w * 0.7f, skin);
    Box(body, z, head, -w * 0.6f, 0, -w * 0.6f, w * 0.6f, h * 0.25f, w * 0.6f, dark);
    for (const EnemyActorSpec::ExtraBone& extra : a_Spec.Bones)
    {
        // Relative to the trunk bone.
        const Vec3 at = Place(z, extra.Side, h * (extra.HeightPart - 0.2f), extra.Ahead);
        const int bone = body.AddBone(extra.Name, trunk, XformTranslation(at.x, at.y, at.z));
        // Each extra bone gets a 4-unit cube centred on it.
        Box(body, z, bone, -2, -2, -2, 2, 2, 2, dark);
    }
    // The bounding box is taken from the feet corner and the top corner of the full-width block,
    // ordered per axis after mapping.
    body.SetBoundingBox(Min(Place(z, -w, 0, -w), Place(z, w, h, w)), Max(Place(z, -w, 0, -w), Place(z, w, h, w)));

    ActorFile actor;
    actor.SetBody(std::move(body));
    for (const EnemyMotion& made : a_Spec.Motions)
    {
        Motion motion(made.Name);
        Path path(TranslationInterpolation::Linear, RotationInterpolation::Slerp, true);
        // An angle of 0 gives the identity rotation (w = 1).
        const Quat rest = QuatFromAxisAngle({1, 0, 0}, 0.0f);
        path.AddRotationKey(0.0f, rest);
        // The peak is at half length, so Length 0.5 gives keys at 0, 0.25 and 0.5, with the 0.25
        // key rotated by Angle about x.
        path.AddRotationKey(made.Length * 0.5f, QuatFromAxisAngle({1, 0, 0}, made.Angle));
        path.AddRotationKey(made.Length, rest);
        // An empty bone name means the trunk bone "Body".
        motion.AddPath(made.Bone.empty() ? std::string("Body") : made.Bone, path);
        actor.AddMotion(std::move(motion));
    }
    return actor;
}

} // namespace ActorWriter
