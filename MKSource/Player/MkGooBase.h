// The look of the plant's goo and the frog's poison: six frames of slime.
// The two kinds differ only in the section they read.
#pragma once

#include "MkWeaponProjectile.h"

class CMkGooBase : public CMkWeaponProjectile
{
public:
    explicit CMkGooBase(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}

    void AddFrameNames(std::vector<std::string>& a_Names) override;
};
