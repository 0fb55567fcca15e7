// The screen-space triangle clipper: actor triangles, already projected,
// are cut against a near depth and the four edges of the screen rectangle,
// and the pieces go to the render driver. The settings are module state; a
// small stack saves and restores them.
#pragma once

struct DriverInterface;
struct ScreenVertex;
struct geBitmap;

// Clears the whole state (the bitmap too) and sets the driver, the
// rectangle and the smallest depth kept.
void geClip_SetRect(DriverInterface* a_Driver, float a_Left, float a_Right, float a_Top, float a_Bottom,
                    float a_NearZ);
// The bitmap of the next triangles (null: coloured triangles).
void geClip_SetBitmap(geBitmap* a_Bitmap);
// Clips three vertices and draws the pieces.
void geClip_Triangle(const ScreenVertex* a_Vertices);
void geClip_DrawTextured(ScreenVertex* a_Vertices);
void geClip_DrawUntextured(ScreenVertex* a_Vertices);
int geClip_PushState(void);
// Fails when nothing was pushed.
int geClip_PopState(void);
void geClip_Nothing(void);
