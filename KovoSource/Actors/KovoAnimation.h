// A timeline of timed actions (animation cells) run by one game object: the
// owner calls it once per frame, and each cell decides from its own start
// time, repeat delay and life window whether it acts in that frame.
#pragma once

#include "NaloObject.h"

#include <cstdint>
#include <vector>

class CKovoAnimationCell;
class CKovoGO;

class CKovoAnimation : public CNaloObject
{
public:
    // Asserts "m_Owner != 0".
    explicit CKovoAnimation(CKovoGO* a_Owner);
    ~CKovoAnimation() override;

    CKovoAnimation(const CKovoAnimation&) = delete;
    CKovoAnimation& operator=(const CKovoAnimation&) = delete;

    // Takes ownership of a cell made with new; it gets the next sequence number.
    void AddCell(CKovoAnimationCell* a_Cell);
    // One frame at the clock time a_Now; the step is measured here, not taken
    // from the caller.
    void OnFrameCall(int32_t a_Now, int32_t a_Step, CKovoGO* a_Context);
    void OnRender();
    // True when every cell is finished at a_Now (and without cells).
    bool IsFinished(int32_t a_Now) const;
    void DeleteAllCells();
    // Start and last time forgotten, every cell back to waiting.
    void Reset();

    CKovoGO* GetOwner() const { return m_Owner; }
    int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
    CKovoAnimationCell* GetCell(int a_Index) const { return m_Cells[static_cast<size_t>(a_Index)]; }
    int32_t GetStartTime() const { return m_StartTime; }

private:
    int32_t m_SequenceCounter = 0;
    std::vector<CKovoAnimationCell*> m_Cells;
    int32_t m_StartTime;
    int32_t m_LastTime;
    CKovoGO* m_Owner;
};
