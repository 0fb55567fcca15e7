// Owner of a crash-tracking settings file: the stack of guard sections
// entered now and the status record naming the innermost one.
#pragma once

#include "NaloObject.h"

#include <string>
#include <vector>

class CNaloCriticalSection;

class CNaloCriticalSectionManager : public CNaloObject
{
public:
    explicit CNaloCriticalSectionManager(const std::string& a_IniFileName);
    ~CNaloCriticalSectionManager() override = default;

    const std::string& GetIniFileName() const { return m_IniFileName; }
    CNaloCriticalSection* GetCurrentSection() const;

    void Push(CNaloCriticalSection* a_Section);
    void Pop(CNaloCriticalSection* a_Section);

private:
    void WriteStatus(const std::string& a_SectionName);
    void WriteLegend();

    std::string m_IniFileName;
    std::vector<CNaloCriticalSection*> m_Stack;
};
