// The plant's goo: goo frames, section "MkGoo".
#pragma once

#include "MkGooBase.h"

class CMkWeaponGoo : public CMkGooBase
{
public:
    explicit CMkWeaponGoo(const std::string& a_Name) : CMkGooBase(a_Name) {}

    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;
};
