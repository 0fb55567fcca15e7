// RGB and the engine's YUV, both ways, in 14-bit fixed point.
#include "YUV.h"

namespace
{
int Clamp(int a_Value)
{
    return a_Value < 0 ? 0 : (a_Value > 255 ? 255 : a_Value);
}
} // namespace

// Coefficients are scaled by 16384 (2^14), and adding 8192, half of that, rounds the shift to
// nearest. The luma weights sum to 16382, so white gives (4177410 + 8192) >> 14 = 255. U and V are
// centred on 127 and are not clamped here.
void RGB_to_YUV(int R, int G, int B, int* Y, int* U, int* V)
{
    *Y = (4898 * R + 9617 * G + 1867 * B + 8192) >> 14;
    *U = ((8192 * B - 5427 * G - 2764 * R + 8192) >> 14) + 127;
    *V = ((6859 * G + 1332 * B - 8192 * R + 8192) >> 14) + 127;
}

// Each constant merges the 127 bias with the rounding half. For red, 22970 * 127 + 8192 = 2925382.
// For blue, 8192 - 29032 * 127 = -3678872. For green, 8192 - 11700 * 127 + 5638 * 127 = -761682.
void YUV_to_RGB(int Y, int U, int V, int* R, int* G, int* B)
{
    const int c = Y * 16384;
    *R = Clamp((c - 22970 * V + 2925382) >> 14);
    *G = Clamp((c + 11700 * V - 5638 * U - 761682) >> 14);
    *B = Clamp((c + 29032 * U - 3678872) >> 14);
}

void RGBb_to_YUVb(const uint8_t* RGB, uint8_t* YUV, int Count)
{
    for (int i = 0; i < Count; ++i, RGB += 3, YUV += 3)
    {
        int y, u, v;
        RGB_to_YUV(RGB[0], RGB[1], RGB[2], &y, &u, &v);
        // The values are clamped before narrowing, because RGB_to_YUV does not limit its results.
        YUV[0] = static_cast<uint8_t>(Clamp(y));
        YUV[1] = static_cast<uint8_t>(Clamp(u));
        YUV[2] = static_cast<uint8_t>(Clamp(v));
    }
}

void YUVb_to_RGBb(const uint8_t* YUV, uint8_t* RGB, int Count)
{
    for (int i = 0; i < Count; ++i, RGB += 3, YUV += 3)
    {
        int r, g, b;
        YUV_to_RGB(YUV[0], YUV[1], YUV[2], &r, &g, &b);
        // YUV_to_RGB already clamps, so these casts lose nothing.
        RGB[0] = static_cast<uint8_t>(r);
        RGB[1] = static_cast<uint8_t>(g);
        RGB[2] = static_cast<uint8_t>(b);
    }
}

void RGB_to_YUV_planar(const uint8_t* R, const uint8_t* G, const uint8_t* B, uint8_t* Y,
                       uint8_t* U, uint8_t* V, int Count)
{
    for (int i = 0; i < Count; ++i)
    {
        int y, u, v;
        RGB_to_YUV(R[i], G[i], B[i], &y, &u, &v);
        Y[i] = static_cast<uint8_t>(Clamp(y));
        U[i] = static_cast<uint8_t>(Clamp(u));
        V[i] = static_cast<uint8_t>(Clamp(v));
    }
}

void YUV_planar_to_RGB(const uint8_t* Y, const uint8_t* U, const uint8_t* V, uint8_t* R,
                       uint8_t* G, uint8_t* B, int Count)
{
    for (int i = 0; i < Count; ++i)
    {
        int r, g, b;
        YUV_to_RGB(Y[i], U[i], V[i], &r, &g, &b);
        R[i] = static_cast<uint8_t>(r);
        G[i] = static_cast<uint8_t>(g);
        B[i] = static_cast<uint8_t>(b);
    }
}

void YUV_planar_to_BGRb(const uint8_t* Y, const uint8_t* U, const uint8_t* V, uint8_t* BGR,
                        int Count)
{
    for (int i = 0; i < Count; ++i, BGR += 3)
    {
        int r, g, b;
        YUV_to_RGB(Y[i], U[i], V[i], &r, &g, &b);
        // Blue goes into the first byte.
        BGR[0] = static_cast<uint8_t>(b);
        BGR[1] = static_cast<uint8_t>(g);
        BGR[2] = static_cast<uint8_t>(r);
    }
}
