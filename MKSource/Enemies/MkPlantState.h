// The plant's states: the standing shooter's, except that wherever it
// rests, waits or watches it plays one idle motion at a time and draws a
// new one whenever the last has ended.
#pragma once

#include "MkStandState.h"

class CMkPlant;

class CMkPlantMainState : public CMkStandShootMain
{
public:
    explicit CMkPlantMainState(CMkPlant& a_Enemy);
    void EnterAttack() override;
    void EnterDefault() override;

protected:
    CMkPlant& m_Plant;
};

class CMkPlantDefaultState : public CMkStandState
{
public:
    explicit CMkPlantDefaultState(CMkPlant& a_Enemy);

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;
};

class CMkPlantShootVisual : public CMkStandShootVisual
{
public:
    explicit CMkPlantShootVisual(CMkPlant& a_Enemy);
    void EnterShootAttack() override;

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    void Start(int32_t a_Now) override;

    CMkPlant& m_Plant;
};

class CMkPlantShootAttack : public CMkStandShootAttack
{
public:
    explicit CMkPlantShootAttack(CMkPlant& a_Enemy);
    void EnterWait() override;
};

class CMkPlantWait : public CMkEnemyWait
{
public:
    CMkPlantWait(CMkPlant& a_Enemy, int32_t a_WaitTime);
    void PlayIdle() override;

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
};
