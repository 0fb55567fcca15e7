// What fonts ask of the engine wrapper (CKovoEngine): its engine, its screen
// size and whether a frame is open. The wrapper implements it and installs
// itself while it lives; tests install their own over an engine of their own.
#pragma once

struct geEngine;

class CKovoFontEngineLink
{
public:
    virtual ~CKovoFontEngineLink() = default;

    virtual geEngine* GetEngine() const = 0;
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    virtual bool GetInFrame() const = 0;

    // Returns the previous wrapper; null when the wrapper goes.
    static CKovoFontEngineLink* Install(CKovoFontEngineLink* a_Engine);
    // The installed wrapper; fails "m_Initialized" when there is none.
    static CKovoFontEngineLink& Get();
};
