// Geometry helpers shared by the game's movement, AI and effect code:
// headings, clock hours, a look-at transform, collision planes, debug lines
// drawn as user polygons, and random floats. Angles are radians; +Y is up, a
// heading of 0 points along +X and a heading of pi/2 along -Z.
#pragma once

#include "NaloList.h"

#include "Engine/Engine.h"
#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"
#include "World/Trace.h"

struct geWorld;
struct geUserPoly;

// Headings and angles.
float VectorToHeading(const Vec3d& a_V);
float HeadingFromTo(const Vec3d& a_From, const Vec3d& a_To);
Vec3d HeadingToVector(float a_Heading);
void RotateVectorY(Vec3d& a_Result, const Vec3d& a_V, float a_Angle);
// Into (-pi, pi].
float NormalizeAngle(float a_Angle);
// Hour 3 is heading 0, hour 12 is pi/2, hour 6 is -pi/2; the result lies in [-pi, pi].
float ClockHourToAngle(float a_Hour);
// Into [0, 12).
float AngleToClockHour(float a_Angle);

// A transform at the source whose third axis points from the target to the
// source; true.
bool MakeLookAtXForm(const Vec3d& a_Source, const Vec3d& a_Target, Xform& a_Out);

// The plane of a collision result (impact point, normal, distance).
// Where the segment a-b crosses the plane: 0 at a, 1 at b; 0 when the
// segment runs parallel to it.
void PlaneLineFraction(const geCollisionInfo& a_Collision, const Vec3d& a_A, const Vec3d& a_B, float& a_Result);
// The impact point moved a_Distance along the plane normal.
void OffsetImpactPoint(const geCollisionInfo& a_Collision, float a_Distance, Vec3d& a_Result);
// Factor 2 bounces, 1 slides along the plane; the result speed is the speed
// towards the plane.
void ReflectVelocity(const geCollisionInfo& a_Collision, const Vec3d& a_Velocity, float a_Factor,
                     float a_Restitution, Vec3d& a_ResultVelocity, float& a_ResultSpeed);
void SlideVelocity(const Vec3d& a_Velocity, const Vec3d& a_Normal, Vec3d& a_Result, float a_Factor);
// Every component strictly between -t and t becomes 0.
void SnapSmallComponents(Vec3d& a_V, float a_Threshold);

// Debug lines: three-sided prisms of gouraud user polygons. With a null list
// they live for one frame; otherwise they stay and are appended to the list,
// whose owner removes them.
using CNaloUserPolyList = CNaloList<geUserPoly*>;
void AddLinePolys(geWorld* a_World, const Vec3d& a_Start, const Vec3d& a_End, const geRGBA& a_StartColor,
                  const geRGBA& a_EndColor, float a_Width, CNaloUserPolyList* a_List);
// Colour components 0..255, alpha 255, width 0.64, the current line list.
void AddLinePolysRGB(geWorld* a_World, const Vec3d& a_Start, const Vec3d& a_End, int a_R1, int a_G1, int a_B1,
                     int a_R2, int a_G2, int a_B2);
// The twelve edges of the box placed at the position.
void AddBoxLinePolys(geWorld* a_World, const Vec3d& a_Position, const ExtentBox& a_Box, const geRGBA& a_Color,
                     float a_Width, CNaloUserPolyList* a_List);
void AddBoxLinesRGB(geWorld* a_World, const Vec3d& a_Position, const ExtentBox& a_Box, int a_R, int a_G, int a_B);
// The list the RGB functions use; returns the previous one.
CNaloUserPolyList* SetLinePolyList(CNaloUserPolyList* a_List);
CNaloUserPolyList* GetLinePolyList();

// a + (r mod 10000)(b - a)/10000 with r from the runtime's rand: 10,000
// evenly spaced values from a up to but not including b.
float RandomFloat(float a_A, float a_B);

// Red, green and blue times percentage/100 (0..100); alpha unchanged.
void ScaleColorPercent(geRGBA& a_Result, const geRGBA& a_Color, float a_Percentage);
// Traces a 3 x 3 matrix stored row after row as three lines.
void TraceMatrix3(const float a_Matrix[9]);
// sin(2 pi (t - floor t)) of the module's time value t, which stays 0.
float TimeWave();
