// Where the death smoke's puffs go: along every second bone of the body,
// straight up for a body without bones.
#include "MkSmokeEffect.h"

#include "Actor/Body.h"
#include "Engine/Xform.h"

#include <gtest/gtest.h>

namespace
{
geBody* MakeBody(const std::vector<Vec3d>& a_Offsets)
{
    geBody* body = geBody_Create();
    int parent = -1;
    for (size_t i = 0; i < a_Offsets.size(); ++i)
    {
        Xform attachment;
        Xform_SetIdentity(&attachment);
        attachment.Translation = a_Offsets[i];
        int index = 0;
        EXPECT_TRUE(geBody_AddBone(body, parent, ("Bone" + std::to_string(i)).c_str(), &attachment, &index));
        parent = index;
    }
    return body;
}
} // namespace

TEST(MkSmokePuffs, FollowEverySecondBoneAndRiseWithoutBones)
{
    const struct
    {
        std::vector<Vec3d> bones;
        // The expected x, y, z of puffs 0 and 1 (the pattern repeats).
        Vec3d first, second;
    } cases[] = {
        // Four bones: 0 and 2 alternately (4 wraps to 0).
        {{{10.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, {-3.0f, 0.0f, 0.0f}},
         {1.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 1.0f}},
        // One bone: always bone 0.
        {{{0.0f, 0.0f, -7.0f}}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}},
        // No bones: straight up.
        {{}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        geBody* body = MakeBody(c.bones);
        ASSERT_EQ(geBody_GetBoneCount(body), static_cast<int>(c.bones.size()));
        Vec3d directions[CMkSmokeEffect::c_ParticleCount];
        CMkSmokeEffect::MakePuffDirections(body, directions);
        SCOPED_TRACE(c.bones.size());
        for (int i = 0; i < CMkSmokeEffect::c_ParticleCount; ++i)
        {
            const Vec3d& expected = i % 2 == 0 ? c.first : c.second;
            EXPECT_NEAR(directions[i].x, expected.x, 1e-5f);
            EXPECT_NEAR(directions[i].y, expected.y, 1e-5f);
            EXPECT_NEAR(directions[i].z, expected.z, 1e-5f);
        }
        geBody_Destroy(&body);
    }
    Vec3d directions[CMkSmokeEffect::c_ParticleCount];
    CMkSmokeEffect::MakePuffDirections(nullptr, directions);
    EXPECT_EQ(directions[14].y, 1.0f);
}
