// The communicator of one player: a pop-up panel cut from one bitmap that
// slides in, shows a speaker portrait and a text while a voice plays, and
// slides out when everything queued has been shown. Say requests hand a
// message, a portrait and a voice to the animator, which times them on its
// timeline; lock ids (turn numbers, not thread locks) make queued messages
// wait for each other. The layout comes from HUD.ini in the settings folder,
// the timing from section Communicator of the default settings file.
#pragma once

#include "IKovoCommunicator.h"
#include "IKovoTextCommunicator.h"
#include "KovoCommHud.h"
#include "KovoBitmap.h"
#include "KovoCommAnimator.h"
#include "KovoSound.h"
#include "KovoSoundDef.h"
#include "KovoTextPrinter.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <memory>
#include <string>
#include <vector>

class CKovoCommMessage;
class CKovoCommPortrait;
class CKovoEngine;
class CKovoSoundSystem;

// Pop-up states.
enum
{
    CCS_NONE = 0,
    CCS_OPEN_START = 1,
    CCS_OPENING = 2,
    CCS_OPEN_DONE = 3,
    CCS_OPEN = 4,
    CCS_CLOSE_START = 5,
    CCS_CLOSING = 6,
    CCS_CLOSE_DONE = 7,
    CCS_CLOSED = 8
};

// The voice file of a voice number: "empty.wav" for every number.
std::string GetCommSoundFileName(int a_Number);
// The voice number of a text id (0 for ids without their own voice).
int GetCommSoundNumber(int a_TextId);

class CKovoCommunicator : public CNaloObject, public IKovoCommunicator, public IKovoTextCommunicator
{
public:
    static constexpr int NR_LOCK_IDS = 256;
    static constexpr int NR_VOICES = 23;

    // Reads its settings and HUD.ini, loads the panel bitmap, the portraits
    // "default" and "Rireruz" and the voices, and makes its text printer.
    CKovoCommunicator();
    ~CKovoCommunicator() override;

    CKovoCommunicator(const CKovoCommunicator&) = delete;
    CKovoCommunicator& operator=(const CKovoCommunicator&) = delete;

    // The current player's communicator, through the installed function
    // (the player's side: game, current sub-level, its player). Asserts
    // "communicator != NULL" when there is none.
    using CurrentCommunicatorFunc = CKovoCommunicator* (*)();
    static void SetCurrentCommunicatorFunc(CurrentCommunicatorFunc a_Func);
    static CKovoCommunicator* GetCommunicator();

    // ----- Lookup and loading
    int FindPortrait(const std::string& a_Name) const;
    int GetPortraitIndex(const std::string& a_Name) const;
    int FindMessage(const std::string& a_Name) const;
    int GetMessageIndex(const std::string& a_Name) const;
    int LoadMessage(const std::string& a_Name);
    int LoadTextMessage(int a_TextId, const std::string& a_Argument, bool a_Definite);

    // ----- Preloading, refused from the first frame step on
    void AddPortrait(const std::string& a_Name, const CNaloRCPointer<CKovoBitmap>& a_Bitmap);
    void PreloadPortrait(const std::string& a_Name, const std::string& a_BitmapFileName);
    void PreloadSound(const std::string& a_SoundFileName);

    // ----- Say requests; nothing shows until Activate
    // False when disabled, the portrait is not preloaded, or the animator
    // refused the message (used up, empty, or already queued).
    bool SayMessage(const std::string& a_Name, const std::string& a_Portrait, int a_VoiceNumber);
    bool SayText(int a_TextId, const std::string& a_Argument, bool a_Definite) override;
    // With a voice file name (empty: no voice).
    bool SayMessage(const std::string& a_Name, const std::string& a_Portrait, const std::string& a_Voice) override;
    void Activate() override;
    void RequestClose() override { m_CloseRequested = true; }
    void SetEnabled(bool a_Enabled) { m_Enabled = a_Enabled; }
    bool GetEnabled() const { return m_Enabled; }

    // ----- Locks
    int RequestLock() override;
    void ReleaseLock(int a_LockID) override;
    void ResetLocks();

    // ----- Current message, portrait and voice (the cells, with their lock id)
    std::string SetCurrentMessage(int a_LockID, const std::string& a_Name) override;
    std::string SetCurrentPortrait(int a_LockID, const std::string& a_Name) override;
    void PlayVoice(int a_LockID, const std::string& a_SoundName) override;
    void StopVoice();
    bool IsVoiceFinished() override;

    void SetPortraitAnim(const std::string& a_Name, bool a_Regular, int a_Type, float a_FrameTime);
    float GetScaledFontSize(float a_Value) const;

    // ----- The pop-up: one frame step, and drawing after the engine frame
    void DoOnFrameCall(int a_Now, int a_Step) override;
    void Draw(CKovoEngine& a_Engine);

    // ----- Read by the animator and cells, and by tests
    int GetState() const override { return m_State; }
    int GetCurrentLockID() const override { return m_CurrentLockID; }
    int GetOpenTime() const override { return m_OpenTime; }
    float GetTimeScale() const override { return m_TimeScale; }
    int GetNewLockID() const { return m_NewLockID; }
    int GetFadeTime() const { return m_FadeTime; }
    const std::vector<int>& GetLocks() const { return m_Locks; }
    float GetPopupOffset() const { return m_PopupOffset; }
    float GetPopupSpeed() const { return m_PopupSpeed; }
    float GetBottom() const { return m_Bottom; }
    bool GetActive() const { return m_Active; }
    bool GetCloseRequested() const { return m_CloseRequested; }
    bool GetVisible() const { return m_Visible; }
    bool GetInitialized() const { return m_Initialized; }
    int GetCurrentIndex() const { return m_CurrentIndex; }
    int GetCurrentPortraitIndex() const { return m_CurrentPortraitIndex; }
    int GetMessageCount() const { return static_cast<int>(m_Messages.size()); }
    CKovoCommMessage& GetMessage(int a_Index) const { return *m_Messages[static_cast<size_t>(a_Index)]; }
    int GetPortraitCount() const { return static_cast<int>(m_Portraits.size()); }
    CKovoCommPortrait& GetPortrait(int a_Index) const { return *m_Portraits[static_cast<size_t>(a_Index)]; }
    int GetSoundCount() const { return static_cast<int>(m_Sounds.size()); }
    const std::vector<CKovoCommAsset>& GetAssets() const { return m_Assets; }
    const float* GetTextRect() const { return m_TextRect; }
    const float* GetPortraitRect() const { return m_PortraitRect; }
    const CNaloRCPointer<CKovoSound>& GetVoice() const { return m_Voice; }
    CKovoCommAnimator& GetAnimator() { return *m_Animator; }
    CKovoTextPrinter* GetTextPrinter() const { return m_TextPrinter.get(); }
    // HUD.ini in the settings folder.
    static std::string GetHudFileName();

private:
    void ReadHud();
    void MakeTextPrinter();
    bool QueueMessage(int a_MessageIndex, const std::string& a_Portrait, const std::string& a_Voice);
    // The slide's share done after a_Time ms: 1 at once for a duration
    // below 1 ms.
    float SlideRatio() const;
    CKovoSoundSystem* GetSoundSystem() const;
    void PlayRequestorSound(bool a_Open);

    int m_FadeTime;
    int m_OpenTime;
    // Declared before the animator, so the cells it deletes in its end hand
    // their lock ids back into a list that still exists.
    std::vector<int> m_Locks;
    std::unique_ptr<CKovoCommAnimator> m_Animator;
    bool m_Enabled = true;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    std::vector<std::unique_ptr<CKovoCommPortrait>> m_Portraits;
    std::vector<std::unique_ptr<CKovoCommMessage>> m_Messages;
    std::vector<CNaloRCPointer<CKovoSoundDef>> m_Sounds;
    int m_State = CCS_CLOSED;
    CNaloRCPointer<CKovoSound> m_Voice;
    int m_StateTime = 0;
    int m_CurrentIndex = 0;
    int m_CurrentPortraitIndex = 0;
    float m_PopupOffset = 0.0f;
    float m_TimeScale = 1.0f;
    bool m_Active = false;
    bool m_CloseRequested = false;
    bool m_Visible = false;
    bool m_Initialized = false;
    int m_CurrentLockID = 0;
    int m_NewLockID = 0;
    std::unique_ptr<CKovoTextPrinter> m_TextPrinter;
    std::vector<CKovoCommAsset> m_Assets;
    float m_PopupSpeed = 0.0f;
    float m_TextRect[4] = {0, 0, 0, 0};     // left, right, top, bottom
    float m_PortraitRect[4] = {0, 0, 0, 0}; // left, right, top, bottom
    float m_Bottom = 0.0f;
    std::string m_FontName;
    float m_FontSize = 0.0f;
    float m_FontXSpace = 0.0f;
    float m_FontYSpace = 0.0f;
    bool m_FontAntiAliased = true;
};
