// Bitmap resource groups on the running engine's bitmap manager: loading
// groups from settings files, shared frames, unloading the groups of one
// file, adding the frames to sub-level worlds, and broken files.
#include "KovoBitMapResource.h"
#include "KovoEngine.h"

#include "EngineTestSupport.h"
#include "NaloDataError.h"

#include "World/World.h"

using namespace enginetest;
using kovotest::RunInChild;

namespace
{
// g_Current is what the current-sub-level function returns. Keeping it global lets the lambda that
// returns it need no capture.
CNaloRCPointer<IKovoEngineSubLevel> g_Current;

class KovoBitMapResources : public EngineFolder
{
protected:
    // anim.ini has two groups: Walk with a.bmp and b.bmp, and Run with a.bmp. more.ini names Walk
    // again with c.bmp and adds Jump with A.BMP. Jump's frame differs from a.bmp only in case.
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(SOFTWARE);
        WriteBitmap(m_Folder, "a.bmp", 4, 4, 0xFF0000);
        WriteBitmap(m_Folder, "b.bmp", 4, 4, 0x00FF00);
        WriteBitmap(m_Folder, "c.bmp", 4, 4, 0x0000FF);
        Write("anim.ini", "[Config]\r\nCount=2\r\nc0=Walk\r\nc1=Run\r\n"
                          "[Walk]\r\nCount=2\r\nf0=a.bmp\r\nf1=b.bmp\r\n"
                          "[Run]\r\nCount=1\r\nf0=a.bmp\r\n");
        Write("more.ini", "[Config]\r\nCount=2\r\nc0=Walk\r\nc1=Jump\r\n"
                          "[Walk]\r\nCount=1\r\nf0=c.bmp\r\n"
                          "[Jump]\r\nCount=1\r\nf0=A.BMP\r\n");
    }
};

// CountElements counts elements whose group name and file name both match exactly, case included.
int CountElements(CKovoBitMapResource& a_Resource, const std::string& a_Group, const std::string& a_File)
{
    int count = 0;
    for (int i = 0; i < a_Resource.GetElementCount(); ++i)
        if (a_Resource.GetElement(i).GetName() == a_Group && a_Resource.GetElement(i).GetFileName() == a_File)
            ++count;
    return count;
}
} // namespace

TEST_F(KovoBitMapResources, GroupsLoadUnloadByFileAndShareFrames)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             CKovoBitmapMgr* manager = start.Engine().GetBitmapMgr();
                             {
                                 CKovoBitMapResource resource;
                                 resource.LoadFromIniFile(".\\anim.ini");
                                 ASSERT_EQ(resource.GetGroupCount(), 2);
                                 // There is one element per frame key: Walk's two frames and Run's
                                 // one make 3.
                                 EXPECT_EQ(resource.GetElementCount(), 3);
                                 EXPECT_EQ(resource.FindGroupIndex("Run"), 1);
                                 // Run's first frame and Walk's first frame are the same bitmap,
                                 // since both name a.bmp.
                                 EXPECT_EQ(resource.GetFrame(0, 0).Get(), resource.GetFrame(1, 0).Get());
                                 EXPECT_EQ(resource.GetFrame(0, 1)->GetName(), "b.bmp");
                                 EXPECT_TRUE(resource.GetFrame(0, 1)->GetHasColorKey());
                                 // Walk has frames 0 and 1 only, so 2 is past its end.
                                 EXPECT_ASSERTION(resource.GetFrame(0, 2), "(a_Index>=0)&&(a_Index<m_Handles.Count())");
                                 EXPECT_EQ(kovotest::g_LastMessage, "Illegal FrameIndex");
                                 EXPECT_ASSERTION(resource.GetFrame(2, 0),
                                                  "(a_GroupIndex>=0)&&(a_GroupIndex<m_Lists.Count())");
                                 EXPECT_ASSERTION(resource.GetFrame(0, -1), "(a_Frame>=0)");

                                 // A group named again gets the new frames; its source stays.
                                 resource.LoadFromIniFile(".\\more.ini");
                                 // Walk now has 3 frames (a, b, c) and Jump is added. The elements
                                 // grow by more.ini's two frame keys, from 3 to 5.
                                 EXPECT_EQ(resource.GetGroupCount(), 3);
                                 EXPECT_EQ(resource.GetGroup(0).GetCount(), 3);
                                 EXPECT_EQ(resource.GetGroup(0).GetSource(), ".\\anim.ini");
                                 EXPECT_EQ(resource.GetElementCount(), 5);
                                 // Jump's A.BMP and Walk's a.bmp give one shared frame: the case
                                 // of the file name does not separate them.
                                 EXPECT_EQ(resource.GetFrame(2, 0).Get(), resource.GetFrame(0, 0).Get());

                                 // Lookups.
                                 EXPECT_NE(resource.FindElementByFileName("B.BMP"), nullptr);
                                 // Element 1 is Walk's b.bmp. The lookup by index matches case
                                 // exactly, so B.BMP is not found and a report is made, while the
                                 // lookup by file name above ignores case.
                                 EXPECT_EQ(resource.FindElementIndex("b.bmp"), 1);
                                 EXPECT_EQ(resource.FindElementIndex("B.BMP"), -1);
                                 EXPECT_TRUE(Reported("ResourceElement doesn't Exist"));

                                 // Unloading the second file ends only the Jump group and
                                 // its own element, though its frame is Walk's first too.
                                 resource.UnloadIniFile(".\\more.ini");
                                 EXPECT_EQ(resource.GetGroupCount(), 2);
                                 EXPECT_EQ(resource.FindGroupIndex("Jump"), -1);
                                 // Only Jump's element goes, 5 - 1 = 4. Walk keeps the c.bmp
                                 // element that more.ini added, since the group's source is
                                 // anim.ini.
                                 EXPECT_EQ(resource.GetElementCount(), 4);
                                 EXPECT_EQ(CountElements(resource, "Walk", "a.bmp"), 1);
                                 EXPECT_EQ(CountElements(resource, "Jump", "A.BMP"), 0);
                                 resource.UnloadIniFile(".\\anim.ini");
                                 // Unloading the first file removes every remaining group and
                                 // element.
                                 EXPECT_EQ(resource.GetGroupCount(), 0);
                                 EXPECT_EQ(resource.GetElementCount(), 0);
                                 // The bitmaps stay in the manager.
                                 EXPECT_EQ(manager->FindBitmap("a.bmp")->GetUseCount(), 2);
                             }
                             start.End();
                         }),
              0);
}

TEST_F(KovoBitMapResources, FramesGoIntoSubLevelWorldsOnce)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             // The world is made before the sub-level and freed only after the
                             // engine has ended.
                             geWorld* world = geWorld_Create(nullptr);
                             {
                                 CNaloRCPointer<TestSubLevel> subLevel(new TestSubLevel(world, start.Engine().GetEngine()));
                                 CKovoBitMapResource resource;
                                 resource.LoadFromIniFile(".\\anim.ini");
                                 // With no current-sub-level function set, the call asserts on
                                 // m_Game.
                                 EXPECT_ASSERTION(resource.AddToCurrentSubLevel(), "m_Game");
                                 resource.AddToSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get()));
                                 // Walk's a and b and Run's a give two distinct bitmaps. The
                                 // shared a.bmp is added only once.
                                 EXPECT_EQ(subLevel->m_Bitmaps.size(), 2u);
                                 EXPECT_TRUE(resource.GetFrame(0, 0)->GetIsAddedToWorld());

                                 g_Current = CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get());
                                 CKovoBitMapResource::SetCurrentSubLevelFunc([] { return g_Current; });
                                 resource.AddToCurrentSubLevel();
                                 // Adding through the current sub-level again leaves the count at
                                 // 2, with no duplicates.
                                 EXPECT_EQ(subLevel->m_Bitmaps.size(), 2u);
                                 resource.RemoveFromCurrentSubLevel();
                                 // Removing empties the sub-level and clears each frame's
                                 // added-to-world mark.
                                 EXPECT_TRUE(subLevel->m_Bitmaps.empty());
                                 EXPECT_FALSE(resource.GetFrame(0, 0)->GetIsAddedToWorld());
                                 // The global hold and the function are dropped before the
                                 // sub-level leaves its scope.
                                 g_Current.Release();
                                 CKovoBitMapResource::SetCurrentSubLevelFunc(nullptr);
                             }
                             start.End();
                             geWorld_Free(world);
                         }),
              0);
}

TEST_F(KovoBitMapResources, MissingKeysAreWrittenAndBrokenCountsLoadNothing)
{
    // There are four broken settings files: no Count key, a huge count, a negative frame count,
    // and a frame key that is missing.
    Write("empty.ini", "[Config]\r\n");
    Write("huge.ini", "[Config]\r\nCount=2000000000\r\n");
    Write("frames.ini", "[Config]\r\nCount=1\r\nc0=Many\r\n[Many]\r\nCount=-5\r\n");
    Write("missing.ini", "[Config]\r\nCount=1\r\nc0=Gone\r\n[Gone]\r\nCount=1\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             {
                                 CKovoBitMapResource resource;
                                 resource.LoadFromIniFile(".\\empty.ini");
                                 // A missing Count reads as zero groups, and the key is written
                                 // back; see the file check at the end.
                                 EXPECT_EQ(resource.GetGroupCount(), 0);
                                 resource.LoadFromIniFile(".\\huge.ini");
                                 // A count of 2000000000 is refused as a whole, so no group is
                                 // made and the range is reported.
                                 EXPECT_EQ(resource.GetGroupCount(), 0);
                                 EXPECT_TRUE(Reported(".\\huge.ini: Count 2000000000 of section Config is out of range"));
                                 resource.LoadFromIniFile(".\\frames.ini");
                                 EXPECT_EQ(resource.GetGroupCount(), 1);
                                 // A negative frame count still makes the group, but with no
                                 // frames.
                                 EXPECT_EQ(resource.GetGroup(0).GetCount(), 0);
                                 // A frame key that is missing names no file.
                                 EXPECT_THROW(resource.LoadFromIniFile(".\\missing.ini"), CNaloDataError);
                                 EXPECT_TRUE(Reported("KovoOpenEngineFile( NO FILE FOUND ) fails"));
                                 // The throw leaves no element behind.
                                 EXPECT_EQ(resource.GetElementCount(), 0);
                             }
                             start.End();
                         }),
              0);
    // Both files are read in the parent after the child ends: the missing keys were written with
    // their defaults.
    EXPECT_EQ(kovotest::ReadFile(m_Folder / "empty.ini"), "[Config]\r\nCount=0\r\n");
    EXPECT_NE(kovotest::ReadFile(m_Folder / "missing.ini").find("f0=NO FILE FOUND"), std::string::npos);
}
