// A typed setting: one named value in a section of an ini file, with its
// default in the code, read at construction and written back on change.
#pragma once

#include "NaloObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CNaloSetting;
using NaloSettingCallback = void (*)(CNaloSetting& a_Setting);

class CNaloSetting : public CNaloObject
{
public:
    static constexpr int MAX_LENGTH = 512;

    // An empty a_IniFileName selects the default ini file.
    CNaloSetting(const std::string& a_Name, const std::string& a_Section, int a_Default,
                 const std::string& a_IniFileName = std::string(),
                 NaloSettingCallback a_Callback = nullptr);
    CNaloSetting(const std::string& a_Name, const std::string& a_Section, float a_Default,
                 const std::string& a_IniFileName = std::string(),
                 NaloSettingCallback a_Callback = nullptr);
    CNaloSetting(const std::string& a_Name, const std::string& a_Section, const char* a_Default,
                 const std::string& a_IniFileName = std::string(),
                 NaloSettingCallback a_Callback = nullptr);
    CNaloSetting(const std::string& a_Name, const std::string& a_Section,
                 const std::string& a_Default, const std::string& a_IniFileName = std::string(),
                 NaloSettingCallback a_Callback = nullptr);
    // Without a default: a missing key leaves the setting without a value.
    CNaloSetting(const std::string& a_Name, const std::string& a_Section,
                 const std::string& a_IniFileName, NaloSettingCallback a_Callback);
    CNaloSetting();
    ~CNaloSetting() override;

    CNaloSetting(const CNaloSetting&) = delete;
    CNaloSetting& operator=(const CNaloSetting&) = delete;

    int GetInt();
    // A text read as GetInt reads the value.
    static int ParseInt(const std::string& a_Text);
    bool GetBool() { return GetInt() != 0; }
    float GetFloat();
    static float ParseFloat(const std::string& a_Text, bool& a_Failed);

    const std::string& GetValue() const { return m_Value; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetSection() const { return m_Section; }
    const std::string& GetIniFileName() const { return *m_IniFileName; }
    bool HasValue() const { return m_HasValue; }
    bool IsChanged() const { return m_Changed; }
    bool GetWriteBack() const { return m_WriteBack; }

    // 0 unchanged, 1 stored, 3 stored and corrected by OnValueChanged,
    // 4 refused by IsValidValue; calls the change callback on 1 and 3.
    int SetValue(const std::string& a_Value);
    int StoreValue(const std::string& a_Value);

    void SetWriteBack(bool a_On);
    void SetChangeCallback(NaloSettingCallback a_Callback);
    // Writes the value now, whatever the flags; false when the write failed.
    bool WriteToIniFile();

    // Writes the (key, value) pairs into a_Section of a file, in order, as
    // settings of those names set one after another would, the parsed copy
    // kept in step, with one write of the file. Each value is at most
    // MAX_LENGTH long. False when the file could not be written.
    static bool WriteValues(const std::string& a_IniFileName, const std::string& a_Section,
                            const std::vector<std::pair<std::string, std::string>>& a_Values);

    static void SetDefaultIniFileName(const std::string& a_IniFileName);
    static const std::string& GetDefaultIniFileName();
    static CNaloSetting* GetFirst();
    CNaloSetting* GetNext() const { return m_Next; }

protected:
    struct InitOnly
    {
    };
    // Initialises without storing a default or reading the file, for
    // derived classes whose overrides must take part in those steps.
    CNaloSetting(InitOnly, const std::string& a_Name, const std::string& a_Section,
                 const std::string& a_IniFileName);

    virtual bool OnValueChanged() { return true; }
    virtual bool IsValidValue(const std::string&) { return true; }

    bool Load();

private:
    void Init(const std::string& a_Name, const std::string& a_Section,
              const std::string& a_IniFileName);
    void Construct(const std::string& a_Default, NaloSettingCallback a_Callback);
    void WriteIfChanged(bool a_Force);
    void Unlink();

    std::string m_Value;
    std::string m_Name;
    std::string m_Section;
    bool m_HasValue = false;
    bool m_Changed = false;
    bool m_WriteBack = false;
    CNaloSetting* m_Next = nullptr;
    CNaloSetting* m_Prev = nullptr;
    bool m_Linked = false;
    // Shared with the settings made before of the same file: most settings
    // of a run name one of a few files, and a copy of each name and path per
    // setting was a large share of making one.
    std::shared_ptr<const std::string> m_IniFileName;
    // Where writes go: fixed when the setting is made, so a later change of
    // the working directory does not move the file.
    std::shared_ptr<const std::string> m_IniFilePath;
    float m_FloatCache = 0.0f;
    int32_t m_IntCache = INT32_MIN;
    NaloSettingCallback m_Callback = nullptr;
};

// ".\Settings\GAME.INI": the settings file of game objects and the player.
std::string GetGameIniFileName();
