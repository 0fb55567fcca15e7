// Animations: the timeline's frame, finish test and cell ownership.
#include "KovoAnimation.h"
#include "KovoAnimationCell.h"

#include "KovoClock.h"

#include "NaloAssert.h"

CKovoAnimation::CKovoAnimation(CKovoGO* a_Owner)
    : m_StartTime(KOVOTIME_NONE), m_LastTime(KOVOTIME_NONE), m_Owner(a_Owner)
{
    NALO_ASSERT(m_Owner != 0);
}

CKovoAnimation::~CKovoAnimation()
{
    DeleteAllCells();
}

void CKovoAnimation::AddCell(CKovoAnimationCell* a_Cell)
{
    NALO_ASSERT(a_Cell != 0);
    m_Cells.push_back(a_Cell);
    a_Cell->m_SequenceNumber = ++m_SequenceCounter;
    a_Cell->m_Owner = this;
}

void CKovoAnimation::OnFrameCall(int32_t a_Now, int32_t, CKovoGO* a_Context)
{
    const int32_t time = CKovoClock::TimeDiff(a_Now, m_StartTime);
    const int32_t step = CKovoClock::TimeDiff(a_Now, m_LastTime);
    // By index: a cell may add cells to the timeline while it acts.
    for (size_t i = 0; i < m_Cells.size(); ++i)
        m_Cells[i]->OnFrameCall(time, step, a_Context);
    if (m_StartTime == KOVOTIME_NONE)
        m_StartTime = a_Now;
    m_LastTime = a_Now;
}

void CKovoAnimation::OnRender()
{
    for (CKovoAnimationCell* cell : m_Cells)
        cell->OnRender();
}

bool CKovoAnimation::IsFinished(int32_t a_Now) const
{
    const int32_t time = CKovoClock::TimeDiff(a_Now, m_StartTime);
    for (CKovoAnimationCell* cell : m_Cells)
        if (!cell->IsFinished(time))
            return false;
    return true;
}

void CKovoAnimation::DeleteAllCells()
{
    // Taken out first: a cell's destructor may reach back into its owner.
    std::vector<CKovoAnimationCell*> cells;
    cells.swap(m_Cells);
    for (CKovoAnimationCell* cell : cells)
        delete cell;
}

void CKovoAnimation::Reset()
{
    m_StartTime = KOVOTIME_NONE;
    m_LastTime = KOVOTIME_NONE;
    for (CKovoAnimationCell* cell : m_Cells)
        cell->Reset();
}
