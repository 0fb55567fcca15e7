// The set of bitmaps that must live on the render driver: counts how often
// each was added, holds one reference per addition, and attaches, detaches
// and gamma-corrects all members at once.
#pragma once

struct BitmapList;
struct geBitmap;
struct DriverInterface;

BitmapList* BitmapList_Create(void);
// Detaches every member (copying back) and drops every reference; returns
// whether every detach succeeded. A null list gives 1.
int BitmapList_Destroy(BitmapList* List);
// 1 when the bitmap is new to the list, 0 when only its use count rose.
int BitmapList_Add(BitmapList* List, geBitmap* Bitmap);
// 1 when the last use left (the bitmap was detached first), 0 otherwise.
int BitmapList_Remove(BitmapList* List, geBitmap* Bitmap);
int BitmapList_Has(const BitmapList* List, const geBitmap* Bitmap);
int BitmapList_SetGamma(BitmapList* List, float Gamma);
// Members whose gamma was never set take Gamma; all attach with their flags.
int BitmapList_AttachAll(BitmapList* List, DriverInterface* Driver, float Gamma);
int BitmapList_DetachAll(BitmapList* List);
int BitmapList_CountMembers(const BitmapList* List);
int BitmapList_CountMembersAttached(const BitmapList* List);
int BitmapList_IsValid(const BitmapList* List);
