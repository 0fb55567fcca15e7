// The poison frog's poison: goo frames, section "MkPoison".
#pragma once

#include "MkGooBase.h"

class CMkWeaponPoison : public CMkGooBase
{
public:
    explicit CMkWeaponPoison(const std::string& a_Name) : CMkGooBase(a_Name) {}

    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;
};
