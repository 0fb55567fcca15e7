// Axis-aligned box arithmetic.
#include "ExtentBox.h"

#include <algorithm>

namespace
{
// Maps axis 0, 1 and 2 to x, y and z; any other index selects z. The reference version lets a loop
// write one coordinate of a box corner.
float& Axis(Vec3d& a_V, int a_Axis)
{
    return a_Axis == 0 ? a_V.x : (a_Axis == 1 ? a_V.y : a_V.z);
}

float Axis(const Vec3d& a_V, int a_Axis)
{
    return a_Axis == 0 ? a_V.x : (a_Axis == 1 ? a_V.y : a_V.z);
}
} // namespace

int ExtentBox_IsValid(const ExtentBox* a_B)
{
    if (a_B == nullptr)
        return 0;
    // Equal minimum and maximum count as valid, so a box set to a single point passes.
    return (a_B->Min.x <= a_B->Max.x && a_B->Min.y <= a_B->Max.y && a_B->Min.z <= a_B->Max.z)
               ? 1
               : 0;
}

void ExtentBox_Set(ExtentBox* a_B, float a_X1, float a_Y1, float a_Z1, float a_X2, float a_Y2,
                   float a_Z2)
{
    const float first[3] = {a_X1, a_Y1, a_Z1};
    const float second[3] = {a_X2, a_Y2, a_Z2};
    for (int i = 0; i < 3; ++i)
    {
        if (first[i] > second[i])
        {
            Axis(a_B->Max, i) = first[i];
            Axis(a_B->Min, i) = second[i];
        }
        else
        {
            Axis(a_B->Max, i) = second[i];
            Axis(a_B->Min, i) = first[i];
        }
    }
}

void ExtentBox_SetToPoint(ExtentBox* a_B, const Vec3d* a_Point)
{
    a_B->Min = *a_Point;
    a_B->Max = *a_Point;
}

void ExtentBox_ExtendToEnclose(ExtentBox* a_B, const Vec3d* a_Point)
{
    for (int i = 0; i < 3; ++i)
    {
        const float p = Axis(*a_Point, i);
        if (p > Axis(a_B->Max, i))
            Axis(a_B->Max, i) = p;
        if (p < Axis(a_B->Min, i))
            Axis(a_B->Min, i) = p;
    }
}

// Bounds are compared inclusively, so boxes that only touch on a face, edge or corner count as
// overlapping.
int ExtentBox_Overlaps(const ExtentBox* a_A, const ExtentBox* a_B)
{
    for (int i = 0; i < 3; ++i)
        if (Axis(a_A->Min, i) > Axis(a_B->Max, i) || Axis(a_A->Max, i) < Axis(a_B->Min, i))
            return 0;
    return 1;
}

int ExtentBox_Intersection(const ExtentBox* a_A, const ExtentBox* a_B, ExtentBox* a_Result)
{
    const int overlaps = ExtentBox_Overlaps(a_A, a_B);
    if (overlaps && a_Result != nullptr)
    {
        // The inputs are copied first, so a_Result may be the same box as a_A or a_B.
        const ExtentBox a = *a_A, b = *a_B;
        ExtentBox_Set(a_Result, std::max(a.Min.x, b.Min.x), std::max(a.Min.y, b.Min.y),
                      std::max(a.Min.z, b.Min.z), std::min(a.Max.x, b.Max.x),
                      std::min(a.Max.y, b.Max.y), std::min(a.Max.z, b.Max.z));
    }
    return overlaps;
}

void ExtentBox_Union(const ExtentBox* a_A, const ExtentBox* a_B, ExtentBox* a_Result)
{
    // As in ExtentBox_Intersection, the copies let a_Result alias either input.
    const ExtentBox a = *a_A, b = *a_B;
    ExtentBox_Set(a_Result, std::min(a.Min.x, b.Min.x), std::min(a.Min.y, b.Min.y),
                  std::min(a.Min.z, b.Min.z), std::max(a.Max.x, b.Max.x),
                  std::max(a.Max.y, b.Max.y), std::max(a.Max.z, b.Max.z));
}

int ExtentBox_ContainsPoint(const ExtentBox* a_B, const Vec3d* a_Point)
{
    for (int i = 0; i < 3; ++i)
    {
        const float p = Axis(*a_Point, i);
        if (p < Axis(a_B->Min, i) || p > Axis(a_B->Max, i))
            return 0;
    }
    return 1;
}

void ExtentBox_GetCenter(const ExtentBox* a_B, Vec3d* a_Center)
{
    Vec3d_Set(a_Center, (a_B->Min.x + a_B->Max.x) * 0.5f, (a_B->Min.y + a_B->Max.y) * 0.5f,
              (a_B->Min.z + a_B->Max.z) * 0.5f);
}

void ExtentBox_GetSize(const ExtentBox* a_B, Vec3d* a_Size)
{
    Vec3d_Subtract(&a_B->Max, &a_B->Min, a_Size);
}

void ExtentBox_Translate(ExtentBox* a_B, float a_DX, float a_DY, float a_DZ)
{
    const Vec3d d = {a_DX, a_DY, a_DZ};
    Vec3d_Add(&a_B->Min, &d, &a_B->Min);
    Vec3d_Add(&a_B->Max, &d, &a_B->Max);
}

void ExtentBox_SetTranslation(ExtentBox* a_B, const Vec3d* a_Center)
{
    Vec3d centre, d;
    // Moves the box so that its centre lands on a_Center, keeping its size: the offset is the
    // target minus the current centre.
    ExtentBox_GetCenter(a_B, &centre);
    Vec3d_Subtract(a_Center, &centre, &d);
    ExtentBox_Translate(a_B, d.x, d.y, d.z);
}

// Scales about the centre. For example, x from 0 to 4 with a_SX 0.5 has centre 2 and half-size 1,
// so it becomes 1 to 3. A negative factor leaves Min above Max, which ExtentBox_IsValid reports as
// 0.
void ExtentBox_Scale(ExtentBox* a_B, float a_SX, float a_SY, float a_SZ)
{
    Vec3d centre, size;
    ExtentBox_GetCenter(a_B, &centre);
    ExtentBox_GetSize(a_B, &size);
    const float factor[3] = {a_SX, a_SY, a_SZ};
    for (int i = 0; i < 3; ++i)
    {
        const float half = Axis(size, i) * factor[i] * 0.5f;
        Axis(a_B->Min, i) = Axis(centre, i) - half;
        Axis(a_B->Max, i) = Axis(centre, i) + half;
    }
}

// Keeps the centre and sets each extent to the given size. A negative size component leaves Min
// above Max on that axis.
void ExtentBox_SetSize(ExtentBox* a_B, const Vec3d* a_Size)
{
    Vec3d centre;
    ExtentBox_GetCenter(a_B, &centre);
    const Vec3d size = *a_Size;
    for (int i = 0; i < 3; ++i)
    {
        Axis(a_B->Min, i) = Axis(centre, i) - Axis(size, i) * 0.5f;
        Axis(a_B->Max, i) = Axis(centre, i) + Axis(size, i) * 0.5f;
    }
}

void ExtentBox_LinearSweep(const ExtentBox* a_Box, const Vec3d* a_Start, const Vec3d* a_End,
                           ExtentBox* a_Result)
{
    // The copy allows a_Result to alias a_Box. Example: box x from -1 to 1, moving from x 5 to x
    // 2, gives a result from 1 to 6.
    const ExtentBox box = *a_Box;
    for (int i = 0; i < 3; ++i)
    {
        const float s = Axis(*a_Start, i), e = Axis(*a_End, i);
        Axis(a_Result->Min, i) = Axis(box.Min, i) + std::min(s, e);
        Axis(a_Result->Max, i) = Axis(box.Max, i) + std::max(s, e);
    }
}

int ExtentBox_RayCollision(const ExtentBox* a_B, const Vec3d* a_Start, const Vec3d* a_End,
                           float* a_Fraction, Vec3d* a_Normal)
{
    Vec3d d;
    Vec3d_Subtract(a_End, a_Start, &d);
    for (int axis = 0; axis < 3; ++axis)
    {
        const float da = Axis(d, axis), s = Axis(*a_Start, axis), e = Axis(*a_End, axis);
        float plane, sign;
        // Only a face the segment can enter is tested: the minimum face when moving up the axis,
        // the maximum face when moving down. An axis along which the segment does not move is
        // skipped.
        if (da > 0.0f)
        {
            plane = Axis(a_B->Min, axis);
            // The face plane must lie between the start and end values, so f falls in 0..1. A
            // start already inside the box, past that face, gives no hit on this axis.
            if (!(s <= plane && plane <= e))
                continue;
            sign = -1.0f;
        }
        else if (da < 0.0f)
        {
            plane = Axis(a_B->Max, axis);
            if (!(e <= plane && plane <= s))
                continue;
            sign = 1.0f;
        }
        else
            continue;
        // Example: box x from 0 to 2, start x -2, end x 2. Then da is 4, the plane is 0, f is 0.5,
        // and the normal is -1 on x.
        const float f = (plane - s) / da;
        Vec3d point;
        Vec3d_AddScaled(a_Start, f, &d, &point);
        bool inside = true;
        // The crossing point must lie within the face on the other two axes; the bounds are
        // inclusive, so edges and corners count.
        for (int other = 0; other < 3; ++other)
        {
            if (other == axis)
                continue;
            const float p = Axis(point, other);
            if (p < Axis(a_B->Min, other) || p > Axis(a_B->Max, other))
                inside = false;
        }
        if (!inside)
            continue;
        if (a_Fraction != nullptr)
            *a_Fraction = f;
        if (a_Normal != nullptr)
        {
            Vec3d_Clear(a_Normal);
            Axis(*a_Normal, axis) = sign;
        }
        return 1;
    }
    return 0;
}
